#pragma once
// Builders for the actions the game runs on its nodes. Options are values, the
// results are ready to hand to Node::runAction.
//   node->runAction(act::sequence({act::wait(1), act::call([this] { next(); })}));
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng::act {

ActionPtr wait(double seconds);
/// Runs fn once. It never runs once the node it belongs to is gone or has left.
ActionPtr call(std::function<void()> fn);
// Sequences, spawns, repeats and easings drive finite actions by their progress: an
// empty part, an endless one (forever, a timeline) or one that is no Interval is left
// out of a sequence or spawn, and handed back as it is by repeat and the easings.

/// The actions one after the other; leftover time of a frame passes to the next one.
ActionPtr sequence(std::vector<ActionPtr> actions);
/// The actions at the same time; done when the longest is.
ActionPtr spawn(std::vector<ActionPtr> actions);
ActionPtr repeat(ActionPtr action, unsigned times);
/// Repeats without end; a body that takes no time runs at most once a frame.
ActionPtr forever(ActionPtr action);

ActionPtr moveTo(double seconds, Vec2 to);
ActionPtr moveBy(double seconds, Vec2 delta);
ActionPtr scaleTo(double seconds, float scale);
ActionPtr scaleTo(double seconds, float sx, float sy);
ActionPtr fadeTo(double seconds, std::uint8_t opacity);
ActionPtr tintTo(double seconds, Color3B color);
ActionPtr rotateBy(double seconds, float degrees);
/// Fills a progress bar (a ProgressTimer) from where it is to `percent`; nothing on other nodes.
ActionPtr progressTo(double seconds, float percent);

/// Easings wrap a finite action and remap its progress.
ActionPtr bounceInOut(ActionPtr action);
ActionPtr cubicIn(ActionPtr action);

/// Shows the pictures in turn on a sprite, each for frameTime seconds.
ActionPtr animate(std::vector<std::string> pictures, double frameTime);

}  // namespace eng::act
