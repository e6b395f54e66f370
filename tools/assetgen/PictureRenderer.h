#pragma once
// Paints a picture (or one frame of a sequence) from its manifest description.
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/PictureEntry.h"

namespace assetgen {

class PictureRenderer {
public:
    /// Frame n of a sequence wobbles: squashed in width and bobbed up and down on
    /// a short cycle and hue-shifted over the whole run, so a placeholder
    /// animation visibly moves. Frame 0, and a single picture, are drawn as written.
    static Canvas render(const PictureEntry& entry, int frame);
};

}  // namespace assetgen
