/*
 * Puts the engine's process-wide objects back to a known state around each test, then lets the
 * test drive the game by stepping the director and reading the shared trace. SetUp makes the
 * temporary folder that the data files and the settings store live in, so it has to run before any
 * other helper. A test then writes or selects data, runs a scene, steps frames and looks up the
 * events they left. Game time is counted here at 30 frames a second, and real time matters only to
 * framesUntil.
 */
#include "support/EngineFixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/io/CSLoader.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/WebClient.h"
#include "engine/nodes/Layer.h"
#include "engine/platform/Director.h"
#include "engine/platform/ScreenCapture.h"
#ifdef BRAIDORA_GAME_SINGLETONS
#include "game/app/StartScreen.h"
#include "game/promo/NDKHelper.h"
#endif

namespace fs = std::filesystem;

namespace testing_support {

// Builds the 8-byte signature, then the IHDR chunk's length (13), name and fields, and stops
// before the checksum: 29 bytes in all. Width and height are big-endian, so 960 becomes 00 00 03
// C0.
std::string pngHeader(int w, int h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The length is given because the literal holds zero bytes; built from a plain pointer, the
    // string would end at the first one.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (int v : {w, h}) {
        s += static_cast<char>((v >> 24) & 0xff);
        s += static_cast<char>((v >> 16) & 0xff);
        s += static_cast<char>((v >> 8) & 0xff);
        s += static_cast<char>(v & 0xff);
    }
    // Bit depth 8 and colour type 6 (RGBA), then zero for compression, filter and interlace.
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

// Whatever one test left in the process-wide objects, the next one starts without it.
static void resetSingletons() {
    auto& audio = eng::Audio::instance();
    audio.setBackend(nullptr);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    audio.setBackgroundMusicVolume(1);
    eng::ScreenCapture::instance().setBackend(nullptr);  // nothing photographs the screen unless a test says so
    eng::WebClient::instance().reset();
#ifdef BRAIDORA_GAME_SINGLETONS
    NDKHelper::SetNativeSide(nullptr);
    NDKHelper::Reset();
    startOnScreen("");  // the consent scene hands over to the splash again
#endif
    // The game's random choices (expressions, previews, chapter 7's colours) repeat from test to test.
    srand48(EngineFixture::kRandomSeed);
}

void EngineFixture::SetUp() {
    std::random_device rd;
    // The random number and the process id together keep test programs running side by side out of
    // each other's folders.
    dir = fs::temp_directory_path() / ("braidora-test-" + std::to_string(rd()) + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "writable");
    eng::setLogQuiet(true);
    eng::Director::instance().reset();
    eng::CSLoader::clearCache();
    auto& files = eng::FileUtils::instance();
    files.clearSearchPaths();
    files.setDefaultRoot((dir / "data").string());
    files.setWritablePath((dir / "writable").string());
    // The store may still be open on another file, so it is closed before being opened on this
    // test's own.
    eng::SettingsStore::instance().close();
    eng::SettingsStore::instance().open((dir / "writable" / "settings.db").string());
    resetSingletons();
    // Cleared after the resets above, so anything they record is not taken for an event of the
    // test.
    eng::Trace::instance().clear();
    eng::Trace::instance().setSink(nullptr);
}

void EngineFixture::TearDown() {
    eng::Director::instance().reset();
    resetSingletons();
    // The store's file lies inside `dir`, so it is closed before the folder is deleted.
    eng::SettingsStore::instance().close();
    eng::Trace::instance().clear();
    std::error_code ec;
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    fs::remove_all(dir, ec);
}

// The root is set to the test's own folder again on every call, so calling this after
// useGameData() turns the root away from the game's assets.
void EngineFixture::writeData(const std::string& name, const std::string& content) {
    fs::path p = dir / "data" / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    eng::FileUtils::instance().setDefaultRoot((dir / "data").string());
}

void EngineFixture::writePicture(const std::string& name, int w, int h) { writeData(name, pngHeader(w, h)); }

void EngineFixture::useGameData() {
#ifdef BRAIDORA_ASSETS
    auto& files = eng::FileUtils::instance();
    files.clearSearchPaths();
    files.setDefaultRoot(BRAIDORA_ASSETS);
    for (const char* folder : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
        files.addSearchPath(folder);
#else
    // FAIL returns from this method only; a caller that must not go on has to check for the
    // failure itself.
    FAIL() << "this test needs the game data";
#endif
}

eng::Node* EngineFixture::runEmptyLayer() {
    auto layer = std::make_shared<eng::Layer>();
    layer->init();
    // The scene shares ownership once runScene has added the layer, so this pointer stays good
    // only while something such as the scene holds it. The caller must not delete it.
    eng::Node* raw = layer.get();
    runScene(layer);
    return raw;
}

void EngineFixture::runScene(eng::NodePtr layer) {
    auto scene = eng::Scene::create();
    scene->addChild(std::move(layer));
    eng::Director::instance().runWithScene(scene);
}

void EngineFixture::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().step();
}

// Rounds to the nearest frame: 0.2 s gives 6 frames, while 0.01 s gives none.
void EngineFixture::seconds(double s) { frames(static_cast<int>(s * 30 + 0.5)); }

std::vector<eng::TraceEvent> EngineFixture::eventsOf(const std::string& type) {
    std::vector<eng::TraceEvent> out;
    for (auto& e : eng::Trace::instance().events())
        if (e.type == type) out.push_back(e);
    return out;
}

std::vector<std::string> EngineFixture::textsOf(const std::string& type, const std::string& key) {
    std::vector<std::string> out;
    for (auto& e : eng::Trace::instance().events())
        if (e.type == type) out.push_back(e.text(key));
    return out;
}

// With an empty key, every event of the type counts and `value` is ignored.
int EngineFixture::countOf(const std::string& type, const std::string& key, const std::string& value) {
    int n = 0;
    for (auto& e : eng::Trace::instance().events())
        if (e.type == type && (key.empty() || e.text(key) == value)) ++n;
    return n;
}

}  // namespace testing_support

namespace testing_support {

// `done` is asked before the first step, so a condition that already holds costs no frame. The
// deadline is checked between steps and does not interrupt one that runs long.
bool EngineFixture::framesUntil(const std::function<bool()>& done, double wallSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        frames(1);
        // Gives the threads that produce the reply time to run; frames alone could pass far faster
        // than a socket answers.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
