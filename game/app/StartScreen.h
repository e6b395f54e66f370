#pragma once
// What a host may ask of the game before it launches: to start on one screen. The
// consent scene still comes first and writes the launch block; then, instead of the
// splash, the named screen follows.
#include <string>

/// The screen (by the class name of its layer, see SceneFactory.h) that follows the
/// consent scene. A name the game does not have leaves the splash; an empty one too.
void startOnScreen(const std::string& className);
