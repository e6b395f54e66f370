/*
 * Checks that a screen capture asked for by the game ends as a PNG of the drawn frame or as a
 * reported failure. SetUp puts a green sprite in a running scene and installs a HostCapture as the
 * backend of ScreenCapture. A request then waits until a Renderer has drawn the scene on the
 * offscreen canvas and deliver is called with that same renderer. The callback hears the result
 * only in the Director's next step, so the order is ask, draw, deliver, step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/FileUtils.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Director.h"
#include "engine/platform/ScreenCapture.h"
#include "host/PixelProbe.h"
#include "hosts/sdl/HostCapture.h"
#include "hosts/desktop/OffscreenCanvas.h"
#include "hosts/sdl/Renderer.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using namespace eng;
using testing_support::EngineFixture;

class HostCaptureTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(PixelProbe::writePng((dir / "data" / "dot.png").string(), 40, 40, {0, 255, 0, 255},
                                         {0, 255, 0, 255}, 0));
        FileUtils::instance().setDefaultRoot((dir / "data").string());
        auto l = std::make_shared<Layer>();
        l->init();
        auto s = Sprite::create("dot.png");
        s->setPosition({100, 100});
        l->addChild(s);
        runScene(l);
        auto backend = std::make_unique<HostCapture>();
        // The raw pointer is taken before the move because ownership goes to ScreenCapture on the
        // next line; the fixture must not delete it or use it once another backend is set.
        capture = backend.get();
        ScreenCapture::instance().setBackend(std::move(backend));
        ASSERT_TRUE(canvas.create(480, 320));
    }
    void TearDown() override {
        ScreenCapture::instance().setBackend(nullptr);
        EngineFixture::TearDown();
    }

    /// Asks for a capture as the game does, then runs the host's part of two frames.
    void captureInto(const fs::path& writable, bool& reported, bool& ok) {
        // The writable folder is set before the request, since the request itself gives only the
        // bare name snap.png.
        FileUtils::instance().setWritablePath(writable.string());
        ScreenCapture::instance().captureScreen(
            [&](bool succeeded, const std::string&) {
                // The lambda writes through references, so the caller's two flags must outlive the
                // Director step below.
                reported = true;
                ok = succeeded;
            },
            "snap.png");
        ASSERT_TRUE(capture->hasPending());
        Renderer renderer(canvas.renderer());
        renderer.drawFrame();
        capture->deliver(canvas.renderer());
        EXPECT_FALSE(capture->hasPending());
        EXPECT_FALSE(reported) << "the answer comes on the game's next frame, not inside the host";
        Director::instance().step();
    }

    HostCapture* capture = nullptr;
    OffscreenCanvas canvas;
};

TEST_F(HostCaptureTest, WritesTheNextFrameAsAPngOfTheWindowSize) {
    bool reported = false, ok = false;
    captureInto(dir / "writable", reported, ok);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(ok);
    PixelProbe png = PixelProbe::load((dir / "writable" / "snap.png").string());
    ASSERT_TRUE(png.valid());
    EXPECT_EQ(png.width(), 480);
    EXPECT_EQ(png.height(), 320);
    // The sprite stands at (100, 100) in a 960x640 design counted from the bottom; at half size
    // that is (50, 50), and counted from the top of a 320-pixel picture y becomes 320 - 50 = 270.
    EXPECT_EQ(png.at(50, 270), "0,255,0");
    EXPECT_FALSE(fs::exists(dir / "writable" / "snap.png.tmp"));
    EXPECT_EQ(countOf("capture", "ok", "true"), 1);
}

TEST_F(HostCaptureTest, FolderThatCannotBeWrittenReportsFailure) {
    // Permissions do not stop root; a folder below a plain file stops everyone.
    std::ofstream(dir / "file") << "not a folder";
    // ok starts as true, so the false expected below can only have come from the callback.
    bool reported = false, ok = true;
    captureInto(dir / "file" / "sub", reported, ok);
    EXPECT_TRUE(reported);
    EXPECT_FALSE(ok);
    EXPECT_EQ(countOf("capture", "ok", "false"), 1);
    EXPECT_TRUE(fs::is_regular_file(dir / "file"));
    EXPECT_EQ(fs::file_size(dir / "file"), 12u) << "nothing was written over it";
}
