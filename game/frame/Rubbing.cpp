/*
 * Turns each contact move into one opacity step on a set of layers, until the watched opacity
 * reaches the goal and the finishing hook runs.
 */
#include "game/frame/Rubbing.h"

#include <algorithm>
#include <cstdint>

#include "game/base/Music.h"

Rubbing::Rubbing(Music* sound, Rule r) : rule(std::move(r)), sound_(sound) {}

bool Rubbing::shortOfGoal() const {
    // With neither a watched node nor a first layer the answer is false, so `rub` finishes on its
    // first contact.
    eng::Node* watched = rule.watched ? rule.watched : (rule.layers.empty() ? nullptr : rule.layers.front());
    if (!watched) return false;
    const int opacity = watched->getOpacity();
    return rule.unit >= 0 ? opacity < rule.goal : opacity > rule.goal;
}

void Rubbing::countMove() {
    const bool every = rule.soundEvery > 0;
    if (rule.soundBeforeCount) {
        // With soundEvery 30 this sounds on moves 1, 31 and 61; the branch below sounds on 30 and
        // 60.
        if (every && count % rule.soundEvery == 0 && sound_ && !rule.sound.empty()) sound_->playEffect(rule.sound);
        ++count;
        return;
    }
    ++count;
    if (every && count % rule.soundEvery == 0 && sound_ && !rule.sound.empty()) sound_->playEffect(rule.sound);
}

bool Rubbing::rub() {
    if (rule.contact) rule.contact();
    if (rule.countEveryContact) countMove();
    if (shortOfGoal()) {
        if (!rule.countEveryContact) countMove();
        // The sum is clamped as an int first, because 255 + 1 would wrap to 0 in eight bits.
        for (eng::Node* layer : rule.layers)
            if (layer) layer->setOpacity(static_cast<std::uint8_t>(std::clamp(layer->getOpacity() + rule.unit, 0, 255)));
        if (rule.worked) rule.worked();
        return false;
    }
    count = 0;
    if (rule.end >= 0)
        for (eng::Node* layer : rule.layers)
            if (layer) layer->setOpacity(static_cast<std::uint8_t>(std::clamp(rule.end, 0, 255)));
    if (rule.done) rule.done();
    return true;
}
