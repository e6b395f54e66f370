#pragma once
// A screen of a few sprites side by side, 200 points apart on one row: enough for a
// renderer test to say which pictures a screen shows, and to change screens.
#include <initializer_list>
#include <memory>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"

inline std::shared_ptr<eng::Scene> spriteScreen(std::initializer_list<const char*> pictures) {
    auto s = eng::Scene::create();
    auto l = std::make_shared<eng::Layer>();
    l->init();
    float x = 100;
    for (const char* picture : pictures) {
        auto sp = eng::Sprite::create(picture);
        sp->setPosition({x += 200, 320});
        l->addChild(sp);
    }
    s->addChild(l);
    return s;
}
