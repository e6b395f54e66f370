#pragma once
// A clean engine for each test: fresh director, trace, clock, an empty game-data
// folder the test can fill, and a settings store in a temporary file. Every
// process-wide object is reset before and after each test: audio (silent, no music),
// screen capture (no backend), the web client, the random generator (seeded with
// kRandomSeed), and, in test programs built with BRAIDORA_GAME_SINGLETONS (those
// linking the game), the message bridge and the consent scene's hand-over.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/Trace.h"
#include "engine/nodes/Scene.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
public:
    static constexpr long kRandomSeed = 1;

protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes a file into the game-data folder (folders made as needed) and re-indexes.
    void writeData(const std::string& name, const std::string& content);
    /// A picture file of the given size (only its header matters to the engine).
    void writePicture(const std::string& name, int w, int h);
    /// Plays from the game data the build made (game tests), with the game's search paths.
    void useGameData();
    /// Runs a scene holding a new empty layer as the first scene; the layer to build on.
    eng::Node* runEmptyLayer();
    /// Runs a scene holding `layer` as the first scene.
    void runScene(eng::NodePtr layer);
    /// Steps n frames.
    void frames(int n);
    /// Steps frames for s seconds of game time.
    void seconds(double s);
    /// Steps frames until `done` holds, for replies that come over a real socket: at
    /// most `wallSeconds` of real time (a bound against hanging, not a measurement).
    bool framesUntil(const std::function<bool()>& done, double wallSeconds = 10);

    static std::vector<eng::TraceEvent> eventsOf(const std::string& type);
    /// The value of `key` in every event of `type` kept so far, in order.
    static std::vector<std::string> textsOf(const std::string& type, const std::string& key);
    static int countOf(const std::string& type, const std::string& key = "", const std::string& value = "");

    std::filesystem::path dir;
};

/// The bytes of a PNG file header announcing w x h (enough for the engine's size lookup).
std::string pngHeader(int w, int h);

}  // namespace testing_support
