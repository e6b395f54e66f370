/*
 * Starts a loaded timeline on a node when there is one; without a node it still returns the
 * timeline.
 */
#include "game/frame/Timelines.h"

#include "engine/io/CSLoader.h"

eng::TimelinePtr attachTimeline(eng::Node* node, const std::string& file, const std::string& anim, bool loop) {
    eng::TimelinePtr timeline = eng::CSLoader::createTimeline(file);
    if (node) node->runAction(timeline);
    if (!anim.empty()) timeline->play(anim, loop);
    return timeline;
}
