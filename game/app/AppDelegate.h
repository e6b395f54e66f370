#pragma once
// The application delegate: sets up the view, the design resolution, the frame rate
// and the search paths, then runs the consent scene.
#include "engine/platform/Application.h"

class AppDelegate : public eng::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

/// The native entry: the calling thread becomes the game's, and the one application
/// delegate of the process is created.
void braidoraNativeEntry();
