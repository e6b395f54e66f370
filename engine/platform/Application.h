#pragma once
// The application delegate's base: the engine calls it at launch, when the app goes
// to the background and when it comes back. One per process.
#include <functional>
#include <string>

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* instance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    /// Hands an address to the platform's open-URL service ("url" in the trace).
    void openURL(const std::string& url);
    /// The host's open-URL service; by default nothing is opened.
    static void setUrlOpener(std::function<void(const std::string&)> opener);
};

}  // namespace eng
