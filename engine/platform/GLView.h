#pragma once
// The game's view of the window: its name, its size in pixels and the design
// resolution stretched onto it in each direction independently.
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class GLView {
public:
    /// A view named `name` whose window has the host's default size.
    static std::unique_ptr<GLView> create(const std::string& name);
    /// The size new views get; the host sets it from its window.
    static void setDefaultFrameSize(Size pixels);
    static void setContextAttributes(const ContextAttributes& a);
    static const ContextAttributes& contextAttributes();

    const std::string& name() const { return name_; }
    Size getFrameSize() const { return frame_; }
    void setFrameSize(Size pixels) { frame_ = pixels; }
    /// Stretch to fill: the whole design is shown, distorted if the aspect differs.
    void setDesignResolutionSize(Size design) { design_ = design; }
    Size getDesignResolutionSize() const { return design_; }
    float getScaleX() const { return design_.width > 0 ? frame_.width / design_.width : 1; }
    float getScaleY() const { return design_.height > 0 ? frame_.height / design_.height : 1; }

private:
    std::string name_;
    Size frame_{960, 640};
    Size design_{960, 640};
};

}  // namespace eng
