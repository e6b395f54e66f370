#include "game/promo/exitMenu.h"

std::shared_ptr<exitMenu> exitMenu::createExitMenu(eng::Menu* menu, eng::Layer* layer) {
    return makeLayer<exitMenu>(menu, layer);
}

bool exitMenu::init(eng::Menu*, eng::Layer*) { return Layer::init(); }
