// A scene-description file as the game would find it in its game data: loaded, its
// node tree built, each of its animations played for a few frames.
#include <cstdint>
#include <string>

#include "engine/actions/Timeline.h"
#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietEngine();
    // The file's name is known before the folder is indexed; its content changes per input.
    fuzz::FuzzScratch::write("fuzz.csb", nullptr, 0);
    eng::FileUtils::instance().setDefaultRoot(fuzz::FuzzScratch::dir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzScratch::write("fuzz.csb", data, size);
    eng::CSLoader::clearCache();
    eng::NodePtr root = eng::CSLoader::createNode("fuzz.csb");
    eng::TimelinePtr timeline = eng::CSLoader::createTimeline("fuzz.csb");
    root->runAction(timeline);
    const auto& animations = timeline->data().animations;
    for (std::size_t i = 0; i < animations.size() && i < 8; ++i) {
        timeline->play(animations[i].name, i % 2 == 0);
        for (int f = 0; f < 4; ++f) timeline->step(1.0 / 30);
    }
    root->stopAllActions();
    return 0;
}
