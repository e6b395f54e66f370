#pragma once
// A screen-sized node: the base of every screen, popup and panel.
#include "engine/nodes/Node.h"

namespace eng {

class Layer : public Node {
public:
    Layer();
    /// Sizes the layer to the visible area; false when that fails.
    virtual bool init();
};

}  // namespace eng
