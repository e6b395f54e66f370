#include "game/promo/Promotion.h"

Promotion& Promotion::instance() {
    static Promotion promotion;
    return promotion;
}

void Promotion::callForLinks() {}
