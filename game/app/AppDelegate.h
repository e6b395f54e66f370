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

/// The native entry: creates the one application delegate of the process.
void braidoraNativeEntry();
