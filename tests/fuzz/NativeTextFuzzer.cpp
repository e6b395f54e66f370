// The texts the Android side hands the JNI entry point: parsed and routed to the
// replies the game listens for. Every trace line they cause must stay one valid JSON
// object (the trace is read back by tools and tests). Each text comes from the game's
// thread and, at the same time, from two other threads, as Java's threads send them
// while the game plays its frame.
#include <jansson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/base/Trace.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "game/promo/NDKHelper.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

// Walks a reply's parameters as a selector reading them would.
std::size_t touch(const NDKValue* v) {
    if (!v) return 0;
    std::size_t n = v->string.size();
    for (const auto& e : v->array) n += touch(&e);
    for (const auto& [k, e] : v->dictionary) n += k.size() + touch(&e);
    return n;
}

// The replies run as actions on the next frame: the listener stands in a running scene
// and a frame passes after every text, as in the game (else the calls would pile up).
eng::NodePtr& listener() {
    static eng::NodePtr node = [] {
        auto scene = eng::Scene::create();
        auto n = eng::Node::create();
        scene->addChild(n);
        eng::Director::instance().runWithScene(scene);
        eng::Director::instance().step();
        return n;
    }();
    return node;
}

void registerReplies() {
    for (const char* name : {"returnFromBanner", "returnFromAD", "onCloseReturn"})
        NDKHelper::AddSelector("fuzz", name, [](eng::Node*, const NDKValue* data) {
            volatile std::size_t n = touch(data);
            (void)n;
        }, listener().get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietEngine();
    eng::Trace::instance().setSink([](const eng::TraceEvent& e) {
        const std::string line = e.toJsonLine();
        json_error_t error;
        // \u0000 is valid JSON: a text may carry it.
        json_t* parsed = json_loadb(line.data(), line.size(), JSON_ALLOW_NUL, &error);
        if (!json_is_object(parsed)) {
            std::fprintf(stderr, "trace line is not a JSON object (%s): %s\n", error.text, line.c_str());
            std::abort();
        }
        json_decref(parsed);
    });
    NDKHelper::SetNativeSide([](const std::string&) {});
    registerReplies();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::jthread a([&text] { NDKHelper::ReceiveTextOnAnyThread(text); });
        std::jthread b([&text] { NDKHelper::ReceiveTextOnAnyThread(text); });
        NDKHelper::ReceiveTextOnAnyThread(text);
        eng::Director::instance().step();
    }
    // The other threads' texts are handled at the next frame, here.
    eng::Director::instance().step();
    // A selector may remove others; the list is the same for every input.
    if (NDKHelper::SelectorCount() != 3) {
        NDKHelper::RemoveSelectorsInGroup("fuzz");
        registerReplies();
    }
    return 0;
}
