/*
 * Starting binds a node and clears an earlier cancel; cancelling lets the node go.
 */
#include "engine/actions/Action.h"

namespace eng {

void Action::start(Node* target) {
    target_ = target;
    cancelled_ = false;
}

void Action::cancel() {
    cancelled_ = true;
    target_ = nullptr;
}

}  // namespace eng
