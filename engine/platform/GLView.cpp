/*
 * Creates views at a process-wide default size and holds one shared set of context attributes.
 */
#include "engine/platform/GLView.h"

namespace eng {

static Size defaultFrame{960, 640};
static ContextAttributes attributes;

std::unique_ptr<GLView> GLView::create(const std::string& name) {
    auto v = std::make_unique<GLView>();
    v->name_ = name;
    // Copied at creation, so a later default leaves existing views unchanged.
    v->frame_ = defaultFrame;
    return v;
}

void GLView::setDefaultFrameSize(Size pixels) { defaultFrame = pixels; }
void GLView::setContextAttributes(const ContextAttributes& a) { attributes = a; }
const ContextAttributes& GLView::contextAttributes() { return attributes; }

}  // namespace eng
