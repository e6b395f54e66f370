/*
 * Hands the consent scene a closure that builds the named screen only when it is called.
 */
#include "game/app/StartScreen.h"

#include "game/app/SceneFactory.h"
#include "game/screens/Policy.h"

void startOnScreen(const std::string& className) {
    if (className.empty()) {
        Policy::setHandOver(nullptr);
        return;
    }
    Policy::setHandOver([className] { return createSceneByName(className); });
}
