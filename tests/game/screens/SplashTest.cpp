/*
 * Checks how the splash leaves for the main menu, by a direct loadNextScene() or by its own
 * five-second timer, and when the web client is shut down. The log line and scene events in the
 * trace show that the change happens once.
 */
#include "game/screens/Splash.h"

#include "engine/io/WebClient.h"
#include "game/screens/ScreenFixture.h"

using namespace eng;

class SplashTest : public ScreenFixture {};

TEST_F(SplashTest, SecondLoadNextSceneDoesNothing) {
    auto* splash = start<Splash>(Splash::createScene());
    ASSERT_NE(splash, nullptr);
    splash->loadNextScene();
    splash->loadNextScene();
    frames(10);
    splash->loadNextScene();
    seconds(2);
    EXPECT_EQ(countOf("log", "text", "load next scene crash"), 1);
    EXPECT_EQ(countOf("scene", "name", "MainMenu"), 1);
    EXPECT_EQ(runningScreen(), "MainMenu");
}

TEST_F(SplashTest, FiveSecondsAfterCreationTheWebClientGoesAndOneSecondLaterTheMainMenuComes) {
    start<Splash>(Splash::createScene());
    const double created = timeOf("scene", "name", "Splash");
    // Stops two frames short of five seconds, at 30 frames a second. The three frames after it end
    // one frame past the mark.
    seconds(5 - 2.0 / 30);
    EXPECT_FALSE(WebClient::instance().isShutDown()) << "the downloads still have their client";
    seconds(3.0 / 30);
    EXPECT_TRUE(WebClient::instance().isShutDown());
    EXPECT_EQ(countOf("log", "text", "load next scene crash"), 1);
    seconds(1.5);
    EXPECT_NEAR(timeOf("scene", "name", "MainMenu") - created, 6.0, 1e-6);
}

TEST_F(SplashTest, LeavingJustBeforeTheFiveSecondsKeepsTheWebClient) {
    auto* splash = start<Splash>(Splash::createScene());
    ASSERT_NE(splash, nullptr);
    seconds(4.5);
    // The main menu follows a second after this call, at 5.5 s.
    splash->loadNextScene();  // the splash is still up when its five seconds end
    seconds(3);
    EXPECT_FALSE(WebClient::instance().isShutDown());
    EXPECT_EQ(countOf("scene", "name", "MainMenu"), 1);
}
