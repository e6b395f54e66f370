/*
 * Shows the chapter map and starts the chapter that is tapped. init() builds the whole tree, loads
 * the timelines and connects the buttons; the opening zoom, the hand and the cloud wait for
 * onEnterTransitionDidFinish(). A tap on the map goes to chapterButton(), one on the home item to
 * eventHandler(), and both remove all listeners before they change the scene. chapterChosen lets a
 * single choice through, and the "currScene" setting decides which hand is shown.
 */
#include "game/screens/GamePlaySceneSelection.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/CSLoader.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/TextureCache.h"
#include "engine/nodes/Button.h"
#include "game/chapters/ChapterList.h"
#include "game/screens/MainMenu.h"
#include "game/screens/StoryRouter.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;

namespace {

// One frame animation: the child of `bg` that plays it, its number of pictures, the start of their
// path and the time per picture. A new animal needs only a new row, provided the map has a node of
// that name.
struct FrameRun {
    const char* node;
    int count;
    const char* prefix;
    float frameTime;
};

// The blue butterfly shows the plant's pictures: that is how the map was drawn.
constexpr FrameRun kFrameRuns[] = {
    {"squirrel", 38, "selectionData/squrl animation/", 0.1f},
    {"squirrel2", 38, "selectionData/squrl animation/", 0.1f},
    {"yellowButterfly", 101, "selectionData/butterfly/", 0.025f},
    {"yellowButterfly2", 101, "selectionData/butterfly/", 0.025f},
    {"blueButterfly", 5, "selectionData/plant/", 0.095f},
};

// The four followers of each flock start flapping one after the other.
constexpr double kFollowerDelay[] = {0.15, 0.25, 0.35, 0.45};

}  // namespace

eng::ScenePtr GamePlaySceneSelection::createScene() { return makeScene<GamePlaySceneSelection>(); }

// With "currScene" at 4 this is "hand5". The store is read on each call, so chapterButton() hides
// the hand that was shown only as long as the setting has not changed in between.
std::string GamePlaySceneSelection::nextChapterMarker() {
    return "hand" + std::to_string(eng::SettingsStore::instance().getInt(key::currScene) + 1);
}

bool GamePlaySceneSelection::init() {
    if (!Layer::init()) return false;
    // Has to come before the first picture of the map is loaded, or the cache would lose that one
    // too.
    eng::TextureCache::instance().removeAllTextures();

    auto& events = eng::EventDispatcher::instance();
    events.addAccel({[](const eng::Acceleration&) {}}, this);
    eng::TouchListener touch;
    touch.swallow = true;
    // Once a chapter is chosen, or while scene touch is off, this listener claims no touch. The
    // empty handlers below let a claimed one pass without effect.
    touch.onBegan = [this](eng::Touch&) { return isSceneTouchEnable() && !chapterChosen; };
    touch.onMoved = [](eng::Touch&) {};
    touch.onEnded = [](eng::Touch&) {};
    touch.onCancelled = [](eng::Touch&) {};
    events.addTouch(std::move(touch), this);

    chosenChapter = 0;
    chapterChosen = false;

    // Both items share this handler; eventHandler() tells them apart by the sender's pointer.
    auto handler = [this](eng::Node* sender) { eventHandler(sender); };
    auto home = eng::MenuItemImage::create("home.png", "home.png", handler);
    home->setPosition(920, 97);
    auto next = eng::MenuItemImage::create("next.png", "next.png", handler);
    next->setPosition(920, 131);
    next->setVisible(false);
    homeItem = home.get();
    nextItem = next.get();
    auto menu = eng::Menu::create({home, next});
    menu->setPosition(0, 0);
    buttonMenu = menu.get();
    // The map lies at 1, the touch burst at 5 and the menu at 100, so the burst covers the map but
    // not the buttons.
    addChild(menu, 100);
    addSoundButton(920, 28, this);

    auto root = eng::CSLoader::createNode("selection.csb");
    mapNode = root.get();
    mapNode->setPosition(480, 320);
    mapNode->setAnchorPoint({0.5f, 0.5f});
    addChild(root, 1);
    mapTimeline = eng::CSLoader::createTimeline("selection.csb");
    mapNode->runAction(mapTimeline);
    // Held at the first frame until the scene transition is over and "zoomOut" starts.
    mapTimeline->gotoFrameAndPause(0);
    bg = mapNode->child("bg");

    for (const auto& run : kFrameRuns)
        playAnimation(bg->child(run.node), run.count, run.prefix, run.frameTime, -1, false);

    cloudTimeline = eng::CSLoader::createTimeline("cloud.csb");
    bg->child("cloud")->runAction(cloudTimeline);
    cloudTimeline->gotoFrameAndPause(0);

    flockTimelines = {eng::CSLoader::createTimeline("misc/selectionPigon0.csb"),
                      eng::CSLoader::createTimeline("misc/selectionPigon1.csb")};
    for (auto& t : pigeonTimelines) t = eng::CSLoader::createTimeline("pigeon.csb");
    const char* flocks[] = {"pigeon1", "pigeon2"};
    for (int f = 0; f < 2; ++f) {
        eng::Node* flock = bg->child(flocks[f]);
        flock->runAction(flockTimelines[f]);
        flockTimelines[f]->play("idle", true);
        eng::Node* leader = bg->path({flocks[f], "p0"});
        // Each flock takes five slots, the leader first: flock 0 fills 0 to 4, flock 1 has its
        // leader in 5 and its followers in 6 to 9. Nodes and timelines use the same index.
        pigeonNodes[f * 5] = leader;
        leader->runAction(pigeonTimelines[f * 5]);
        pigeonTimelines[f * 5]->play("fly", true);
        for (int j = 1; j <= 4; ++j) {
            // The followers hang below the leader's node, so they move along with it.
            eng::Node* follower = leader->child("p" + std::to_string(j));
            const eng::TimelinePtr& timeline = pigeonTimelines[f * 5 + j];
            pigeonNodes[f * 5 + j] = follower;
            follower->runAction(timeline);
            // The delayed call keeps its own copy of the timeline pointer, not the reference into
            // the array. j runs from 1, hence the j - 1: the first follower waits 0.15 and the
            // fourth 0.45 seconds.
            runAction(act::sequence(
                {act::wait(kFollowerDelay[j - 1]), act::call([timeline] { timeline->play("fly", true); })}));
        }
    }

    auto burst = eng::ParticleSystem::create("particles/selectiontouch.plist");
    touchBurst = burst.get();
    addChild(burst, 5);
    touchBurst->setDuration(-1);
    // Stopped right after creation so that nothing bursts until chapterButton() restarts it at the
    // tapped button.
    touchBurst->stopSystem();

    for (const ChapterRow& row : chapterList()) {
        const std::string name = row.mapButton;
        // The cast gives null both for a missing node and for one that is not a button, so one
        // check covers the two cases.
        auto* button = dynamic_cast<eng::Button*>(bg->getChildByName(name));
        if (!button) {
            // That chapter cannot be chosen from the map; the others still can.
            eng::Trace::instance().missing("node", "selection.csb:bg/" + name);
            continue;
        }
        // The number is copied because `row` ends with the loop. The event type is not looked at:
        // the first event that gets through chooses the chapter, and chapterChosen turns away
        // those that follow.
        button->addTouchEventListener([this, n = row.number](eng::Node* sender, eng::Button::TouchEventType) {
            chapterButton(n, sender);
        });
    }

    // buttonMenu has to exist by now, as the panel is given it. The map also works if no panel
    // comes back.
    auto panel = exitMenu::createExitMenu(buttonMenu, this);
    if (panel) {
        exitPanel = panel.get();
        addChild(panel, 100);
    }
    return true;
}

void GamePlaySceneSelection::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    // Counted from the end of the transition, the zoom starts after 1 second, the looping text and
    // the hand after 2.15, and the cloud after 4.33. Changing one wait shifts everything behind
    // it.
    runAction(act::sequence({
        act::wait(1),
        act::call([this] { mapTimeline->play("zoomOut", false); }),
        act::wait(1.15),
        act::call([this] {
            mapTimeline->play("textAndHouse", true);
            bg->child(nextChapterMarker())->setVisible(true);
        }),
        act::wait(2.18),
        act::call([this] { cloudTimeline->play("anim", true); }),
        act::wait(3.18),
    }));
}

void GamePlaySceneSelection::chapterButton(int n, eng::Node* button) {
    chosenChapter = n;
    // Ignores taps after the first choice and while scene touch is off, so a story scene is not
    // started twice.
    if (chapterChosen || !isSceneTouchEnable()) return;
    eng::log("touch is working");
    chapterChosen = true;
    buttonMenu->setEnabled(false);

    const eng::Vec2 at = button->getPosition();
    touchBurst->setPosition(at);
    touchBurst->resetSystem();
    playEffect("sounds/selection.mp3");
    eng::log("position x = %f, y = %f", at.x, at.y);

    // With the listeners gone, no further touch or key reaches this scene while it is being
    // replaced.
    eng::EventDispatcher::instance().removeAllListeners();
    bg->child(nextChapterMarker())->setVisible(false);
    runScene(createStoryScene(n));
}

void GamePlaySceneSelection::eventHandler(eng::Node* sender) {
    // Ends the sequences running on this layer, such as the opening and the followers' delayed
    // starts, so that they do not fire on the way out.
    stopAllActions();
    stopAllEffect();
    // For any other sender, stopping the actions and effects is all that happens.
    if (sender != homeItem) return;
    homeItem->setEnabled(false);
    playEffect("sounds/selection.mp3");
    eng::EventDispatcher::instance().removeAllListeners();
    runScene(MainMenu::createScene());
}
