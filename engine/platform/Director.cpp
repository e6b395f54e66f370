#include "engine/platform/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/Downloader.h"
#include "engine/io/WebClient.h"
#include "engine/io/TextureCache.h"

namespace eng {

Director& Director::instance() {
    static Director* d = new Director;  // scenes inside it unregister from other singletons
    return *d;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size(960, 640);
}

// Far more than a frame ever receives; past it the game is not running frames at all.
constexpr std::size_t kMaxForeignCalls = 4096;

bool Director::queueFromAnyThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> hold(foreignLock_);
    if (foreign_.size() >= kMaxForeignCalls) return false;
    foreign_.push_back(std::move(fn));
    return true;
}

// This thread's number, handed out the first time it asks; never 0.
static std::uint64_t threadNumber() {
    static std::atomic<std::uint64_t> last{0};
    thread_local const std::uint64_t mine = ++last;
    return mine;
}

void Director::claimGameThread() { gameThread_ = threadNumber(); }

bool Director::isGameThread() const { return gameThread_.load() == threadNumber(); }

void Director::runWithScene(ScenePtr scene) {
    if (!scene) return;
    if (gameThread_.load() == 0) claimGameThread();
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    Trace::instance().record("scene", {{"name", scene->mainLayerName()}});
    running_ = std::move(scene);
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
    Trace::instance().record("entered", {{"name", running_->mainLayerName()}});
}

void Director::replaceScene(ScenePtr scene, double fade) {
    if (!scene) return;
    Trace::instance().record("scene", {{"name", scene->mainLayerName()}});
    if (!running_) {
        running_ = std::move(scene);
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
        Trace::instance().record("entered", {{"name", running_->mainLayerName()}});
        return;
    }
    // A later request during the same frame wins, as the last word of the game.
    pending_ = std::move(scene);
    fade_ = fade;
}

Scene* Director::getDrawnScene() const {
    if (outgoing_ && fadeElapsed_ < fade_ / 2) return outgoing_.get();
    return running_.get();
}

int Director::fadeOpacity() const {
    if (!outgoing_ || fade_ <= 0) return 0;
    double half = fade_ / 2;
    double k = fadeElapsed_ < half ? fadeElapsed_ / half : (fade_ - fadeElapsed_) / half;
    return std::clamp(static_cast<int>(std::lround(k * 255)), 0, 255);
}

// In tree order, as the frame has always stepped them; subtrees with nothing to do
// are not entered, so a frame costs what runs, not what the screen holds.
// The handles are copied from the parent's list, which costs less than asking the
// node for one.
static void collectWork(const NodePtr& node, std::vector<NodePtr>& out) {
    if (node->workBelow() == 0) return;
    if (node->hasWork()) out.push_back(node);
    for (auto& c : node->getChildren()) collectWork(c, out);
}

bool Director::holdForTransfers(double atMostSeconds) {
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::duration_cast<clock::duration>(
                                          std::chrono::duration<double>(atMostSeconds));
    constexpr int kWaitMs = 5;
    for (;;) {
        const bool web = WebClient::instance().settle(kWaitMs);
        const bool files = Downloader::settleAll(kWaitMs);
        if (!web && !files) return false;
        if (clock::now() >= until) return true;
    }
}

void Director::step() {
    if (gameThread_.load() == 0) claimGameThread();
    Clock::advance();
    const double dt = Clock::kFrame;
    const auto frame = Clock::frame();

    bool foreign;
    {
        std::lock_guard<std::mutex> hold(foreignLock_);
        foreign = !foreign_.empty();
    }
    // Most frames have no queued call: then nothing is moved (or allocated) at all.
    if (foreign || !queued_.empty()) {
        auto calls = std::move(queued_);
        queued_.clear();
        {
            std::lock_guard<std::mutex> hold(foreignLock_);
            for (auto& fn : foreign_) calls.push_back(std::move(fn));
            foreign_.clear();
        }
        for (auto& fn : calls) fn();
    }

    // Finished downloads and web replies come in here, on the game's thread; downloads
    // first, so one that a reply starts is first heard of in the next frame, like a
    // request an action sends.
    Downloader::pollAll();
    WebClient::instance().poll();

    if (pending_ && !outgoing_) {
        outgoing_ = std::move(running_);
        running_ = std::move(pending_);
        fadeElapsed_ = 0;
        EventDispatcher::instance().setEnabled(false);
        running_->onEnter();
    }

    // The list's storage is kept from frame to frame; a frame that steps the director
    // again from inside (a test) gets a list of its own.
    std::vector<NodePtr> work = std::move(work_);
    work.clear();
    if (outgoing_) collectWork(outgoing_, work);
    if (running_) collectWork(running_, work);
    for (auto& n : work) n->stepActions(dt, frame);
    work.clear();
    if (work.capacity() > work_.capacity()) work_ = std::move(work);

    if (outgoing_) {
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fade_ - 1e-6) finishTransition();
    }
}

void Director::finishTransition() {
    ScenePtr old = std::move(outgoing_);
    outgoing_.reset();
    old->onExit();
    old->cleanup();
    old.reset();  // the old screen and everything on it goes now
    EventDispatcher::instance().setEnabled(true);
    if (running_) {
        running_->onEnterTransitionDidFinish();
        Trace::instance().record("entered", {{"name", running_->mainLayerName()}});
    }
}

void Director::end() {
    if (quit_) return;
    quit_ = true;
    Trace::instance().record("quit");
}

void Director::clearScenes() {
    ScenePtr a = std::move(running_), b = std::move(outgoing_), c = std::move(pending_);
    running_.reset();
    outgoing_.reset();
    pending_.reset();
    fadeElapsed_ = 0;
    for (auto* s : {a.get(), b.get()}) {
        if (!s) continue;
        if (s->isRunning()) s->onExit();
        s->cleanup();  // as a screen replaced: its actions, and what they hold, go with it
    }
    a.reset();
    b.reset();
    c.reset();
    queued_.clear();
    {
        std::lock_guard<std::mutex> hold(foreignLock_);
        foreign_.clear();
    }
    // A fade cut short leaves the dispatcher switched off.
    EventDispatcher::instance().setEnabled(true);
    animating_ = true;
    quit_ = false;
}

void Director::reset() {
    clearScenes();
    gameThread_ = 0;
    EventDispatcher::instance().removeAllListeners();
    TextureCache::instance().removeAllTextures();
    view_.reset();
    Clock::reset();
}

}  // namespace eng
