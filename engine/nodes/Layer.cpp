/*
 * Sizes a node to the visible area in init() and places it by its lower-left corner.
 */
#include "engine/nodes/Layer.h"

#include "engine/platform/Director.h"

namespace eng {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

bool Layer::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

}  // namespace eng
