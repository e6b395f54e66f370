/*
 * Checks the screen that shows a captured picture: its size on screen, which file it shows, and
 * where its two buttons lead. The fixture's capture() writes a PNG into the writable folder under
 * the name the screen reads, and open() then starts the screen, so capture() has to come first.
 * The last test leaves it out on purpose.
 */
#include "game/screens/GamePlaySceneSnapShot.h"

#include <fstream>

#include "engine/io/FileUtils.h"
#include "engine/platform/GLView.h"
#include "game/screens/ScreenFixture.h"

using namespace eng;
using testing_support::pngHeader;

class GamePlaySceneSnapShotTest : public ScreenFixture {
protected:
    // What a capture leaves behind: the picture in the writable folder.
    void capture(int w, int h) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a screen reads it. A later call replaces the earlier picture.
        std::ofstream(FileUtils::instance().writablePath() + GamePlaySceneSnapShot::kPictureFile, std::ios::binary)
            << pngHeader(w, h);
    }
    GamePlaySceneSnapShot* open() {
        return start<GamePlaySceneSnapShot>(GamePlaySceneSnapShot::createScene());
    }
};

TEST_F(GamePlaySceneSnapShotTest, PictureCoversTheScreenWhateverTheWindowAndCaptureSize) {
    struct Case {
        Size window, captured;
    } cases[] = {
        {{960, 640}, {960, 640}},
        {{1920, 1280}, {1920, 1280}},  // window pixels are not design points
        {{2400, 1080}, {2400, 1080}},  // another aspect: stretched, never cropped
        {{1920, 1280}, {480, 320}},
    };
    for (auto& c : cases) {
        // Window and design size are set before the screen is made. The design size stays 960x640
        // in every case, so the expected rectangle is the same however large the window is.
        auto view = GLView::create("thisGame");
        view->setFrameSize(c.window);
        view->setDesignResolutionSize({960, 640});
        Director::instance().setOpenGLView(std::move(view));
        capture(static_cast<int>(c.captured.width), static_cast<int>(c.captured.height));
        auto* snap = open();
        ASSERT_NE(snap, nullptr);
        Sprite* pic = snap->picture();
        // The sprite keeps the capture's own size and the fitting is done by its transform. A
        // 480x320 capture needs a scale of 2 both ways, while 2400x1080 needs 0.4 across and about
        // 0.593 down, so the two axes scale independently.
        ASSERT_EQ(pic->getContentSize(), c.captured);
        const Size s = pic->getContentSize();
        const Rect drawn = pic->getNodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
        EXPECT_NEAR(drawn.origin.x, 0, 1e-3);
        EXPECT_NEAR(drawn.origin.y, 0, 1e-3);
        EXPECT_NEAR(drawn.size.width, 960, 1e-3) << c.window.width << "x" << c.window.height;
        EXPECT_NEAR(drawn.size.height, 640, 1e-3) << c.window.width << "x" << c.window.height;
        Director::instance().reset();
    }
}

TEST_F(GamePlaySceneSnapShotTest, ShowsTheFileLastWrittenByACapture) {
    capture(960, 640);
    auto* first = open();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->picture()->getContentSize(), Size(960, 640));
    // The next capture writes the same file again while the first screen still shows it.
    capture(1440, 960);
    // The new scene is made while the old one still holds its picture. A texture reused by file
    // name alone would give 960x640 here instead of 1440x960.
    Director::instance().replaceScene(GamePlaySceneSnapShot::createScene());
    seconds(1);
    auto* again = layer<GamePlaySceneSnapShot>();
    ASSERT_NE(again, nullptr);
    // Makes sure the size below is read from the new screen and not from the one still fading out.
    ASSERT_NE(again, first);
    EXPECT_EQ(again->picture()->getContentSize(), Size(1440, 960));
}

TEST_F(GamePlaySceneSnapShotTest, ButtonsAreDisabledAfterTheFirstPress) {
    struct Case {
        bool homeFirst;
        const char* next;
    } cases[] = {{true, "MainMenu"}, {false, "GamePlaySceneTenth"}};
    for (auto& c : cases) {
        capture(960, 640);
        auto* snap = open();
        ASSERT_NE(snap, nullptr);
        seconds(0.5);
        MenuItemImage* first = c.homeFirst ? snap->homeButton() : snap->replayButton();
        MenuItemImage* second = c.homeFirst ? snap->replayButton() : snap->homeButton();
        tap(first);
        // Disabled by the press itself, before the scene change has finished, which is what makes
        // the repeated taps harmless.
        EXPECT_FALSE(first->isEnabled());
        tap(first);
        tap(second);
        frames(3);
        tap(second);  // during the fade
        seconds(1);
        EXPECT_EQ(runningScreen(), c.next);
        EXPECT_EQ(countOf("scene"), 2) << "the snapshot screen, then only " << c.next;
        Director::instance().reset();
        // The count of two scenes covers the whole trace, so the next pass needs an empty one.
        Trace::instance().clear();
    }
}

TEST_F(GamePlaySceneSnapShotTest, WithoutAPictureTheButtonsStillLeadOn) {
    auto* snap = open();  // no capture was ever written
    ASSERT_NE(snap, nullptr);
    // A missing file still yields a sprite, only one of zero size, so picture() can be used
    // without a null check.
    EXPECT_EQ(snap->picture()->getContentSize(), Size(0, 0));
    EXPECT_GE(countOf("missing", "kind", "file"), 1);
    tap(snap->homeButton());
    seconds(1);
    EXPECT_EQ(runningScreen(), "MainMenu");
}
