// The makeup and the dress-up scenes on the item grid, played in-process: categories,
// pages, items on the girls, the swap buttons' locks, and leaving at any time.
#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "game/chapters/GamePlaySceneEight.h"
#include "game/chapters/GamePlaySceneNinth.h"
#include "game/chapters/ItemGridPlay.h"
#include "game/settings/SettingsKeys.h"

using testing_support::ItemGridPlay;

namespace {

// Compared with the trace's "path" field as a whole string, so it has to match the path the scenes
// play character for character.
constexpr const char* kSelection = "sounds/selection.mp3";

// Gives null both for a null node and for a node that is not a sprite, so a path that leads
// nowhere stays null here.
eng::Sprite* sprite(eng::Node* n) { return dynamic_cast<eng::Sprite*>(n); }

}  // namespace

// Adds ready-made starts of the two scenes to ItemGridPlay. makeup() and dressUp() leave the scene
// past its opening lock with the touch gate open; a test about the first second calls start()
// itself instead.
class ItemGridTest : public ItemGridPlay {
protected:
    /// A fresh makeup scene, a second after its fade: the swap buttons answer.
    GamePlaySceneEight* makeup() {
        // start() clears the trace first, so a count from position 0 covers this scene alone.
        start(GamePlaySceneEight::createScene());
        // The swap buttons stay locked for the first second. 1.1 s gets past that, and also past
        // the first category hint at about half a second.
        seconds(1.1);
        // Without this the taps that follow would meet a gate the exit panel still holds shut.
        openGate();
        return layerOf<GamePlaySceneEight>();
    }
    GamePlaySceneNinth* dressUp() {
        start(GamePlaySceneNinth::createScene());
        seconds(1.1);
        openGate();
        return layerOf<GamePlaySceneNinth>();
    }
    // Looks among the direct children of the running scene for the first one of class L, and
    // answers null if there is none. The scene keeps ownership, so the pointer is good only until
    // the next scene is started.
    template <class L>
    static L* layerOf() {
        for (auto& child : eng::Director::instance().getRunningScene()->getChildren())
            if (auto* l = dynamic_cast<L*>(child.get())) return l;
        return nullptr;
    }
};

// Uses start() alone, one frame in, so that what is checked is the state creation leaves and not
// what later timers do.
TEST_F(ItemGridTest, CreationWritesTheChapterAndLeavesTheGridClosed) {
    start(GamePlaySceneEight::createScene());
    EXPECT_EQ(eng::SettingsStore::instance().getInt(key::currScene), 8);
    eng::Node* grid = node("grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(grid->getLocalZOrder(), 2);
    // This asks the thumbnails themselves, not the grid above them: hiding only the grid node
    // would not be enough to empty the list.
    EXPECT_TRUE(shownThumbnails().empty());
    EXPECT_EQ(countSince(0, "timeline-pause"), 0) << "the root's timeline runs, it is not paused at frame 0";

    // The second scene has to overwrite the 8 that the first one stored.
    start(GamePlaySceneNinth::createScene());
    EXPECT_EQ(eng::SettingsStore::instance().getInt(key::currScene), 9);
}

TEST_F(ItemGridTest, TheOpeningLineThenTheFirstGirlsButtons) {
    // makeup() would run 1.1 s and miss the moment under test: the hint is due about half a second
    // in, so there is none after 0.4 s and one after 0.6 s.
    start(GamePlaySceneEight::createScene());
    EXPECT_EQ(effectsSince(0, "sounds/makeup/speaking/start.mp3"), 1);
    const std::size_t before = mark();
    seconds(0.4);
    EXPECT_EQ(countSince(before, "timeline", {{"anim", "btn1Anim"}}), 0);
    seconds(0.2);
    EXPECT_EQ(countSince(before, "timeline", {{"file", "gamePlayScene8.csb"}, {"anim", "btn1Anim"}, {"loop", "true"}}), 1);
}

TEST_F(ItemGridTest, AHiddenCategoryButtonDoesNothing) {
    GamePlaySceneEight* scene = makeup();
    ASSERT_FALSE(node("btn3")->isVisible()) << "girl 2's buttons are hidden while girl 1 is in front";
    node("btn0")->setVisible(false);  // as the girl-2 animation leaves it
    const std::size_t before = mark();
    tap("btn0");
    EXPECT_FALSE(node("grid")->isVisible());
    // btn0 stands for category 0, so it is the closed grid and the missing click that tell the tap
    // was ignored.
    EXPECT_EQ(scene->itemGrid().currentCategory, 0);
    EXPECT_EQ(effectsSince(before, kSelection), 0);
}

// A page holds three items, and slot i of page p shows item 3 * p + i. Page 0 therefore shows 0,
// 1, 2 and page 1 shows 3, 4, 5.
TEST_F(ItemGridTest, ACategoryShowsItsPageAndChangingCategoryKeepsThePage) {
    GamePlaySceneEight* scene = makeup();
    tap("btn0");
    EXPECT_EQ(shownThumbnails(), (std::vector<std::string>{"makeUp/girl1/lips/grid/0.png", "makeUp/girl1/lips/grid/1.png",
                                                           "makeUp/girl1/lips/grid/2.png"}));
    tap("grid/up");
    // Tapped while the grid is open on page 1: only the category may change, so blush opens at
    // item 3 and not at item 0.
    tap("btn1");
    EXPECT_EQ(scene->itemGrid().currentCategory, 1);
    EXPECT_EQ(scene->itemGrid().currentPage, 1);
    EXPECT_EQ(shownThumbnails(), (std::vector<std::string>{"makeUp/girl1/blush/grid/3.png",
                                                           "makeUp/girl1/blush/grid/4.png",
                                                           "makeUp/girl1/blush/grid/5.png"}));
}

TEST_F(ItemGridTest, BothArrowsFlipBetweenTheTwoPages) {
    GamePlaySceneEight* scene = makeup();
    tap("btn2");
    // The rows build on one another, starting from page 0. With two pages either arrow leads to
    // the other page: up to 1, up to 0, down to 1, down to 0.
    const struct {
        const char* arrow;
        int page;
    } flips[] = {{"grid/up", 1}, {"grid/up", 0}, {"grid/down", 1}, {"grid/down", 0}};
    for (auto& flip : flips) {
        SCOPED_TRACE(flip.arrow);
        tap(flip.arrow);
        EXPECT_EQ(scene->itemGrid().currentPage, flip.page);
        EXPECT_EQ(shownThumbnails().size(), 3u);
        // The first slot gives the page away: 3 * 0 is picture 0, 3 * 1 is picture 3.
        EXPECT_EQ(shownThumbnails()[0], "makeUp/girl1/lenz/grid/" + std::to_string(3 * flip.page) + ".png");
    }
}

TEST_F(ItemGridTest, EveryPageAndCategoryChangeSilencesThePlayingVoice) {
    makeup();
    tap("btn0");
    // Choosing an item starts its voice, whose number is the item's, and closes the grid; the next
    // category tap opens it again.
    tapThumbnail("makeUp/girl1/lips/grid/1.png");
    ASSERT_EQ(effectsSince(0, "makeup/speaking/1.mp3"), 1);

    std::size_t before = mark();
    tap("btn1");  // the item's voice is still speaking
    auto& trace = eng::Trace::instance();
    // No fields are given, so the first stop of any kind after the mark is found.
    const std::size_t stop = trace.find("effects-stop", {}, before);
    const std::size_t click = trace.find("effect", {{"path", kSelection}}, before);
    ASSERT_NE(stop, eng::Trace::npos);
    // Trace positions grow in the order things happened. A stop that came after the click would
    // cut off the click as well.
    EXPECT_LT(stop, click) << "a category change stops the sounds, then speaks its click";

    before = mark();
    tap("grid/down");
    EXPECT_GT(countSince(before, "effects-stop"), 0);
    // Counts effects of every path, so neither a click nor a voice may come with the flip.
    EXPECT_EQ(countSince(before, "effect"), 0) << "a page flip is silent";
}

TEST_F(ItemGridTest, AChosenLipstickColoursBothLipLayersAndClosesTheGrid) {
    makeup();
    eng::Node* girl1 = node("girl1");
    auto* lip1 = sprite(girl1->path({"mainBone", "headBone", "lip1"}));
    auto* lip2 = sprite(girl1->path({"mainBone", "headBone", "lip2"}));
    ASSERT_FALSE(lip1->isVisible());
    tap("btn0");
    // Item 4 is 3 * 1 + 1, the second slot of page 1. thumbnail() also finds pictures of the page
    // not on show, so the page has to be turned before the tap can count.
    tap("grid/up");
    // Marked only now because the tap on btn0 plays the same selection sound, and the count below
    // must be the item's own click.
    const std::size_t before = mark();
    tapThumbnail("makeUp/girl1/lips/grid/4.png");

    EXPECT_TRUE(lip1->isVisible());
    EXPECT_EQ(lip1->getTextureName(), "makeUp/girl1/lips/4.png");
    EXPECT_EQ(lip2->getTextureName(), "makeUp/girl1/lips/lips2/4.png");
    EXPECT_EQ(effectsSince(before, kSelection), 1);
    EXPECT_EQ(effectsSince(before, "sounds/completion.mp3"), 1);
    EXPECT_EQ(effectsSince(before, "makeup/speaking/4.mp3"), 1);
    EXPECT_FALSE(node("grid")->isVisible());
    EXPECT_TRUE(shownThumbnails().empty());

    // Girl 2's lips are hers: untouched.
    EXPECT_FALSE(node("girl2")->path({"mainBone", "headBone", "lip1"})->isVisible());
}

// The category's pictures lie under shoe1 and dress the left foot; the right foot is a second
// target that takes the same number from shoe2.
TEST_F(ItemGridTest, AChosenShoePairGoesOnBothFeet) {
    dressUp();
    eng::Node* girl1 = node("girl1");
    auto* left = sprite(girl1->path({"mainBone", "lowerBone", "leftLeg1Bone", "leftLeg2Bone", "leftShoe"}));
    auto* right = sprite(girl1->path({"mainBone", "lowerBone", "rightLeg1Bone", "rightLeg2Bone", "rightShoe"}));
    tap("btn1");
    tapThumbnail("dress/girl1/shoe1/grid/2.png");
    EXPECT_EQ(left->getTextureName(), "dress/girl1/shoe1/2.png");
    EXPECT_EQ(right->getTextureName(), "dress/girl1/shoe2/2.png");
    EXPECT_EQ(effectsSince(0, "dress-up/speaking/2.mp3"), 1);
}

TEST_F(ItemGridTest, OnlyTheItemsOfThePageOnShowAnswer) {
    GamePlaySceneEight* scene = makeup();
    auto* blush = sprite(node("girl1")->path({"mainBone", "headBone", "blush"}));
    // The point is kept rather than the node, because both pages put their thumbnails on the same
    // three places and the test is about which one answers there.
    const eng::Vec2 slot0 = centreOf(thumbnail("makeUp/girl1/blush/grid/0.png"));

    tap(slot0);  // the grid is closed: nothing there answers
    EXPECT_FALSE(blush->isVisible());
    // Lips are category 0, the one current before a button is pressed, so a closed grid that still
    // answered would colour them.
    EXPECT_FALSE(sprite(node("girl1")->path({"mainBone", "headBone", "lip1"}))->isVisible());

    tap("btn1");
    tap("grid/up");  // page 2 on show: slot 0 is item 3
    // If the hidden page 0 answered too, blush 0 could be put on instead of 3 * 1 + 0 = 3.
    tap(slot0);
    EXPECT_EQ(blush->getTextureName(), "makeUp/girl1/blush/3.png");
    EXPECT_EQ(scene->itemGrid().currentCategory, 1);
}

TEST_F(ItemGridTest, SwapButtonsWaitASecondAfterTheFade) {
    start(GamePlaySceneEight::createScene());
    seconds(0.8);
    // The gate is opened before the tap so that the swap buttons' own lock is the only thing left
    // to stop it.
    openGate();
    std::size_t before = mark();
    tap("replaceBtn2");
    EXPECT_EQ(countSince(before, "timeline", {{"file", "replaceBtn2.csb"}}), 0) << "locked before the first second";
    // Brings the scene to about 1.1 s, just past the one-second lock.
    seconds(0.3);
    before = mark();
    tap("replaceBtn2");
    EXPECT_EQ(countSince(before, "timeline", {{"file", "replaceBtn2.csb"}, {"anim", "anim"}}), 1);
}

TEST_F(ItemGridTest, ASwapMovesTheGirlsAndLocksBothButtonsForHalfASecond) {
    makeup();
    std::size_t before = mark();
    tap("replaceBtn2");
    EXPECT_EQ(countSince(before, "timeline", {{"file", "girl2SkeletonScene8.csb"}, {"anim", "anim"}}), 1);
    EXPECT_EQ(countSince(before, "timeline", {{"file", "girl1SkeletonScene8.csb"}, {"anim", "lipStick"}}), 1);
    EXPECT_EQ(countSince(before, "timeline", {{"file", "gamePlayScene8.csb"}, {"anim", "btn2Anim"}}), 1);

    // 0.3 s is inside the 0.5 s lock. The count after the two taps names no file, so an animation
    // of either button or either girl would fail it.
    seconds(0.3);
    before = mark();
    tap("replaceBtn1");
    tap("replaceBtn2");
    EXPECT_EQ(countSince(before, "timeline"), 0) << "both swap buttons are locked for 0.5 s";

    // 0.6 s after the swap both the move and the lock are over, so the positions are final and
    // replaceBtn1 must answer again.
    seconds(0.3);
    eng::Node* girl1 = node("girl1");
    eng::Node* girl2 = node("girl2");
    EXPECT_NEAR(girl1->getPosition().x, 150, 0.01);
    EXPECT_NEAR(girl1->getPosition().y, 256.26, 0.01);
    // The girl sent to the back ends at half the scale of the one in front, 0.32 against 0.64.
    EXPECT_NEAR(girl1->getScale(), 0.32, 1e-4);
    EXPECT_NEAR(girl2->getPosition().x, 415.58, 0.01);
    EXPECT_NEAR(girl2->getPosition().y, 100.43, 0.01);
    EXPECT_NEAR(girl2->getScale(), 0.64, 1e-4);
    EXPECT_TRUE(node("btn3")->isVisible()) << "girl 2's buttons are on show";
    EXPECT_FALSE(node("btn0")->isVisible());

    before = mark();
    tap("replaceBtn1");
    EXPECT_EQ(countSince(before, "timeline", {{"file", "replaceBtn1.csb"}, {"anim", "anim"}}), 1);
}

TEST_F(ItemGridTest, DressUpSwapsSlideTheGirlsWithoutScaling) {
    dressUp();
    eng::Node* girl1 = node("girl1");
    // Read before the swap, since the expectation is that the slide leaves whatever scale the
    // scene file gave her.
    const float scale = girl1->getScale();
    tap("replaceBtn2");
    seconds(0.6);
    EXPECT_NEAR(girl1->getPosition().x, -250, 0.01);
    EXPECT_NEAR(girl1->getPosition().y, 348, 0.01);
    EXPECT_NEAR(girl1->getScale(), scale, 1e-6);
    EXPECT_NEAR(node("girl2")->getPosition().x, 488.59, 0.01);
    EXPECT_NEAR(node("girl2")->getPosition().y, 348.37, 0.01);
}

TEST_F(ItemGridTest, NextLeadsOnAtOnceWithoutClosingTheGate) {
    // The button is tapped by its place on the screen, which differs between the two scenes.
    const struct {
        bool makeupScene;
        eng::Vec2 next;
        const char* leadsTo;
    } cases[] = {{true, {920, 280}, "GamePlaySceneNinth"}, {false, {920, 97}, "GamePlaySceneTenth"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.leadsTo);
        if (c.makeupScene)
            makeup();
        else
            dressUp();
        const std::size_t before = mark();
        tap(c.next);
        // No time is run between the tap and this check beyond the tap itself, which is what "at
        // once" means here.
        EXPECT_EQ(countSince(before, "scene", {{"name", c.leadsTo}}), 1);
        EXPECT_EQ(effectsSince(before, kSelection), 1);
        // The scene leaves with its gate open. The next scene, from its creation on (it
        // writes "currScene" first), shuts its own for the exit panel's first seconds.
        const std::size_t created = find("setting", {{"key", "currScene"}}, before);
        // The position is compared below, so the test cannot go on without it.
        ASSERT_NE(created, eng::Trace::npos);
        const std::size_t shut = find("setting", {{"key", "touchState"}, {"value", "false"}}, before);
        // find() gives the first shut after the tap. One that stands before the creation of the
        // next scene can only belong to the scene being left.
        EXPECT_TRUE(shut == eng::Trace::npos || shut > created) << "the gate was shut as the scene left";
    }
}

TEST_F(ItemGridTest, CaptureHidesItsButtonUntilThePictureIsTaken) {
    makeup();
    eng::Sprite* capture = nullptr;
    // The button is looked up by its picture among the layer's own children, so that its
    // visibility can be read later.
    for (auto& child : layerOf<GamePlaySceneEight>()->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getTextureName() == "capture.png") capture = s;
    ASSERT_NE(capture, nullptr);
    const std::size_t before = mark();
    tap(eng::Vec2{920, 400});
    EXPECT_EQ(effectsSince(before, "sounds/camera.mp3"), 1);
    EXPECT_EQ(countSince(before, "effects-stop"), 0) << "the capture lets the sounds play";
    EXPECT_EQ(countSince(before, "setting", {{"key", "touchState"}, {"value", "false"}}), 0);
    seconds(0.5);
    EXPECT_EQ(countSince(before, "capture"), 1);
    EXPECT_TRUE(capture->isVisible()) << "back once the picture is taken";
}

TEST_F(ItemGridTest, AVoiceLineEverySevenSeconds) {
    start(GamePlaySceneNinth::createScene());
    const std::size_t before = mark();
    seconds(6.9);
    auto& trace = eng::Trace::instance();
    auto voices = [&] {
        std::vector<double> at;
        for (std::size_t i = before; i < trace.events().size(); ++i) {
            const auto& e = trace.events()[i];
            // rfind with start 0 can match only at the beginning, which makes this a test for the
            // folder prefix.
            if (e.type == "effect" && e.text("path").rfind("sounds/decorate-room/speaking/", 0) == 0) at.push_back(e.t);
        }
        return at;
    };
    EXPECT_TRUE(voices().empty());
    // 6.9 + 14.2 makes 21.1 s: the lines at 7, 14 and 21 s have been spoken and the one at 28 s is
    // not due.
    seconds(14.2);
    ASSERT_EQ(voices().size(), 3u);
    // A line can start only on a frame, so the gap may be off by one frame of 1/30 s.
    EXPECT_NEAR(voices()[1] - voices()[0], 7, 1.0 / 30 + 1e-6);
    EXPECT_NEAR(voices()[2] - voices()[1], 7, 1.0 / 30 + 1e-6);
}

// After a swap both buttons stay locked for 0.5 s: the other swap button a frame before
// does nothing, at the moment it swaps back (once, however often it is tapped in the
// next 0.2 s), in the makeup and the dress-up scene.
TEST_F(ItemGridTest, TheOtherSwapButtonAnswersHalfASecondAfterASwapNotAFrameBefore) {
    for (int scene : {8, 9}) {
        SCOPED_TRACE(scene);
        eng::Director::instance().reset();
        if (scene == 8)
            makeup();
        else
            dressUp();
        // Taken right before a touch that runs no frame of its own, so the 0.5 s count from the
        // exact moment of the swap.
        const double since = eng::Trace::instance().now();
        touchNow(centre("replaceBtn2"));
        // Without this first swap there would be no lock to time, so the round ends here if it did
        // not happen.
        ASSERT_EQ(countSince(0, "timeline", {{"file", "replaceBtn2.csb"}, {"anim", "anim"}}), 1);
        frames(1);
        expectAnswersFromItsMoment(
            "swap back", since, 0.5, "replaceBtn1",
            [] { return countSince(0, "timeline", {{"file", "replaceBtn1.csb"}, {"anim", "anim"}}); }, true);
    }
}

// A swap tapped and tapped again in every frame of the 0.2 s after, then the swap back
// the same way 0.5 s later, in the makeup and the dress-up scene: each button plays its
// animation once and brings the other girl's category buttons once.
TEST_F(ItemGridTest, ASwapTappedAgainSwapsOnceAndShowsTheOtherGirlsButtonsOnce) {
    for (int scene : {8, 9}) {
        SCOPED_TRACE(scene);
        eng::Director::instance().reset();
        if (scene == 8)
            makeup();
        else
            dressUp();
        // What the tap must give once: the button's own animation, no completion burst, and the
        // hint for the other girl's buttons. The hint is matched by its animation alone because
        // the two scenes have different main files.
        const Gives toGirl2 = {timelineOf("replaceBtn2.csb", "anim"), 0, {"timeline", {{"anim", "btn2Anim"}}}};
        // The moment returned is what the 0.5 s until the swap back are counted from.
        const double since = expectGivesOnce("swap", eng::Trace::instance().now(), 0, "replaceBtn2", toGirl2, 1);
        expectGivesOnce("swap back", since, 0.5, "replaceBtn1",
                        {timelineOf("replaceBtn1.csb", "anim"), 0, {"timeline", {{"anim", "btn1Anim"}}}}, 1);
    }
}

// Every item of the categories with a second target, for both girls in both chapters:
// picking item n gives the second target its n-th picture, and picking in any other
// category leaves it as it is.
TEST_F(ItemGridTest, EveryItemGivesTheSecondTargetItsPictureAndOtherCategoriesLeaveItAlone) {
    // One row for each category that dresses two nodes. The bones differ between the girls: girl
    // 2's right leg hangs directly from mainBone, without lowerBone. The array's name keeps clear
    // of the fixture's seconds(), which the lambdas below call.
    struct Second {
        int scene;
        int category;
        const char* girl;
        std::vector<std::string> path;  // below the girl
        const char* itemPrefix;         // the category's own pictures
        const char* secondPrefix;
    } seconds_[] = {
        {8, 0, "girl1", {"mainBone", "headBone", "lip2"}, "makeUp/girl1/lips/", "makeUp/girl1/lips/lips2/"},
        {8, 3, "girl2", {"mainBone", "headBone", "lip2"}, "makeUp/girl2/lips/", "makeUp/girl2/lips/lips2/"},
        {9, 1, "girl1", {"mainBone", "lowerBone", "rightLeg1Bone", "rightLeg2Bone", "rightShoe"}, "dress/girl1/shoe1/",
         "dress/girl1/shoe2/"},
        {9, 4, "girl2", {"mainBone", "rightLeg1Bone", "rightLeg2Bone", "rightLeg3Bone", "rightShoe"},
         "dress/girl2/shoe1/", "dress/girl2/shoe2/"},
    };
    // Indexed by scene - 8, then by category: 0 to 2 are girl 1's and 3 to 5 are girl 2's.
    const char* const prefixes[2][6] = {
        {"makeUp/girl1/lips/", "makeUp/girl1/blush/", "makeUp/girl1/lenz/", "makeUp/girl2/lips/", "makeUp/girl2/blush/",
         "makeUp/girl2/lenz/"},
        {"dress/girl1/dress/", "dress/girl1/shoe1/", "dress/girl1/necklace/", "dress/girl2/dress/",
         "dress/girl2/shoe1/", "dress/girl2/necklace/"}};
    for (const Second& s : seconds_) {
        SCOPED_TRACE(std::to_string(s.scene) + "/" + std::to_string(s.category));
        eng::Director::instance().reset();
        if (s.scene == 8)
            makeup();
        else
            dressUp();
        // The girl in front shows her own category buttons.
        auto front = [this](int category) {
            // Category 4, for example, needs girl 2 in front, which replaceBtn2 brings.
            const char* swap = category < 3 ? "replaceBtn1" : "replaceBtn2";
            if (node(("btn" + std::to_string(category)).c_str())->isVisible()) return;
            tap(swap);
            // Outlasts the 0.5 s during which the swap buttons are locked, so a later pick can
            // swap back.
            seconds(0.6);
        };
        auto pick = [&](int category, int n) {
            front(category);
            tap("btn" + std::to_string(category));
            // Scene 9, category 4, item 2 gives "dress/girl2/shoe1/grid/2.png".
            const std::string thumb =
                prefixes[s.scene - 8][category] + std::string("grid/") + std::to_string(n) + ".png";
            // The page carries over from the pick before, so the wanted thumbnail may be on the
            // other one. With two pages a single flip reaches it from either side: going from item
            // 2 to item 3 turns to page 1, and a later item 2 turns back.
            if (eng::Sprite* t = thumbnail(thumb); t && !t->isVisible()) tap("grid/up");
            tapThumbnail(thumb);
            seconds(0.6);
        };
        eng::Node* at = node(s.girl);
        // Once a name is not found the null is carried to the end, and the assertion below reports
        // it instead of a crash.
        for (const std::string& name : s.path) at = at ? at->child(name) : nullptr;
        auto* second = sprite(at);
        ASSERT_NE(second, nullptr);
        // Six items cover both pages.
        for (int n = 0; n < 6; ++n) {
            SCOPED_TRACE(n);
            pick(s.category, n);
            EXPECT_EQ(second->getTextureName(), s.secondPrefix + std::to_string(n) + ".png");
        }
        const std::string kept = second->getTextureName();
        for (int other = 0; other < 6; ++other) {
            if (other == s.category) continue;
            SCOPED_TRACE(other);
            // The loop above ended on picture 5, so if item 2 of another category reached this
            // target its number would show.
            pick(other, 2);
            EXPECT_EQ(second->getTextureName(), kept) << "another category changed the second target";
        }
    }
}
