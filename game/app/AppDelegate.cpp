/*
 * Brings the game up in two steps. The native entry claims the calling thread and creates the
 * delegate; the launch method readies the view, the search paths and the first scene, in that
 * order, and hands the scene to the director. Going to the background and back only stops and
 * restarts the director's animation.
 */
#include "game/app/AppDelegate.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "game/screens/Policy.h"
#include "game/settings/SettingsKeys.h"

void braidoraNativeEntry() {
    // Whatever thread calls the native entry runs the game; a reply from Java on any
    // other thread, even one that comes before the first frame, waits for a frame.
    eng::Director::instance().claimGameThread();
    // Static, so the delegate outlives this call, and a second call finds it and creates none.
    static std::unique_ptr<AppDelegate> app;
    if (!app) app = std::make_unique<AppDelegate>();
}

void AppDelegate::initGLContextAttrs() {
    eng::GLView::setContextAttributes({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = eng::Director::instance();
    if (!director.getOpenGLView()) director.setOpenGLView(eng::GLView::create("thisGame"));
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 30);
    director.getOpenGLView()->setDesignResolutionSize({960, 640});

    auto& files = eng::FileUtils::instance();
    // Added before the first scene is built, so that its files can be asked for without naming
    // these folders.
    for (const char* folder : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
        files.addSearchPath(folder);

    auto scene = Policy::createScene();
    auto& store = eng::SettingsStore::instance();
    store.setBool(key::isAdLoaded, false);
    store.setBool(key::isHandAppear, true);
    eng::log("policy Call");
    director.runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() { eng::Director::instance().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { eng::Director::instance().startAnimation(); }
