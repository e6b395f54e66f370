/*
 * Keeps the latest application and one process-wide URL opener; openURL traces the address first,
 * so it is recorded even when no opener is set.
 */
#include "engine/platform/Application.h"

#include "engine/base/Trace.h"

namespace eng {

static Application* current = nullptr;
static std::function<void(const std::string&)> urlOpener;

Application::Application() { current = this; }
Application::~Application() {
    // A newer instance may have replaced this one, and its pointer must stay.
    if (current == this) current = nullptr;
}
Application* Application::instance() { return current; }

void Application::openURL(const std::string& url) {
    Trace::instance().record("url", {{"url", url}});
    if (urlOpener) urlOpener(url);
}

void Application::setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener = std::move(opener); }

}  // namespace eng
