#pragma once
// A screen for the drawing tests: one sprite of each picture named, in a row across
// the middle of the frame, 200 points apart from x = 300.
#include <initializer_list>
#include <memory>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"

inline eng::ScenePtr spriteRow(std::initializer_list<const char*> pictures) {
    auto scene = eng::Scene::create();
    auto layer = std::make_shared<eng::Layer>();
    layer->init();
    float x = 100;
    for (const char* picture : pictures) {
        auto sprite = eng::Sprite::create(picture);
        sprite->setPosition({x += 200, 320});
        layer->addChild(sprite);
    }
    scene->addChild(layer);
    return scene;
}
