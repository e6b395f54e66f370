/*
 * Attaches each listed decoration's timeline below the root and sends the pigeon flying in a loop.
 */
#include "game/frame/RoomDecorations.h"

#include <string_view>

#include "engine/actions/Actions.h"
#include "game/frame/Timelines.h"

namespace act = eng::act;

void RoomDecorations::start(eng::Node* root) {
    if (!root) return;
    eng::Node* pigeon = nullptr;
    for (const Decoration& d : kDecorations) {
        eng::Node* node = root->child(d.node);
        attachTimeline(node, d.file, d.anim);
        if (std::string_view(d.node) == "pigeon") pigeon = node;
    }
    // The zero-second move undoes the flight, so each round starts from the same spot.
    pigeon->runAction(act::forever(act::sequence({
        act::moveBy(kPigeonSeconds, {-kPigeonFlight, 0}),
        act::moveBy(0, {kPigeonFlight, 0}),
    })));
}
