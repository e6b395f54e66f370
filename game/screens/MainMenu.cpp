/*
 * Builds the title screen's tree and timelines in init, starts the looping animations and the
 * promotion panel in onEnter, and sets the title and buttons moving once the entry transition is
 * over. Touches steer the eyes and the sparkle. A press on the play button removes every listener
 * and, one second later, leaves for the chapter map. Node pointers are borrowed from the tree that
 * init builds, so init has to succeed before the other methods run.
 */
#include "game/screens/MainMenu.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/CSLoader.h"
#include "engine/io/SettingsStore.h"
#include "engine/io/TextureCache.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "game/promo/NDKHelper.h"
#include "game/screens/GamePlaySceneSelection.h"
#include "game/settings/SettingsKeys.h"

namespace act = eng::act;
using eng::Vec2;

eng::ScenePtr MainMenu::createScene() { return makeScene<MainMenu>(true); }

// A null world is accepted: the screen is built without the edge box and edgeBox stays null.
bool MainMenu::init(eng::PhysicsWorld* world) {
    if (!Layer::init()) return false;
    // Comes before this screen loads its own pictures, which would otherwise be dropped from the
    // cache with the old ones.
    eng::TextureCache::instance().removeAllTextures();
    auto& store = eng::SettingsStore::instance();
    store.setBool(key::bannerAllowed, true);
    store.setInt(key::currScene, 0);

    // Taller than the screen, so nothing the scene might drop ever rests on the top edge.
    eng::Size visible = eng::Director::instance().getVisibleSize();
    // The centre is half of the enlarged box, so its bottom stays at 0 and only the top moves up.
    // A visible size of 960 by 640 gives a box of 960 by 840 centred at (480, 420).
    eng::Size box(visible.width, visible.height + 200);
    auto edge = eng::Node::create();
    edge->setPosition(box.width / 2, box.height / 2);
    if (world) edgeBox = world->addEdgeBox(edge.get(), box, 3);
    addChild(edge);

    auto& events = eng::EventDispatcher::instance();
    events.addAccel({[](const eng::Acceleration&) {}}, this);
    eng::TouchListener touch;
    touch.swallow = true;
    touch.onBegan = [this](eng::Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [this](eng::Touch& t) { onTouchMoved(t); };
    touch.onEnded = [this](eng::Touch& t) { onTouchEnded(t); };
    // A cancelled touch is handled like an ended one, or the eyes would stay turned and the
    // sparkle would keep running.
    touch.onCancelled = [this](eng::Touch& t) { onTouchEnded(t); };
    events.addTouch(std::move(touch), this);

    auto spark = eng::ParticleSystem::create("particles/tinyExp.plist");
    sparkle = spark.get();
    // Keeps the particle system alive until onEnter puts it in the tree; sparkle alone is a plain
    // pointer and owns nothing.
    pendingSparkle = spark;

    auto root = eng::CSLoader::createNode("mainPage.csb");
    mainNode = root.get();
    mainNode->setPosition(480, 320);
    mainNode->setAnchorPoint({0.5f, 0.5f});
    addChild(root, 0);
    mainTimeline = eng::CSLoader::createTimeline("mainPage.csb");

    girl1AndFairy = mainNode->child("girl1AndFairy");
    girl2 = mainNode->child("girl2");
    girl1Timeline = eng::CSLoader::createTimeline("girl1AndFairySkeleton_0.csb");
    girl2Timeline = eng::CSLoader::createTimeline("girl2Skeleton.csb");
    // The order is first girl, second girl, fairy. eyeRests uses the same indices, so the two
    // arrays have to stay in step.
    eyes = {girl1AndFairy->path({"girlmainBone", "headBone", "lenzBone", "lenz"}),
            girl2->path({"mainBone", "headBone", "lenzBone", "lenz"}),
            girl1AndFairy->path({"fairymainBone", "headBone", "lenzBone", "lenz"})};
    // Taken before anything moves the eyes: eyesFollow and onTouchEnded both rely on these
    // positions.
    for (std::size_t i = 0; i < eyes.size(); ++i) eyeRests[i] = eyes[i]->getPosition();

    // Each hair bone hangs inside the one above it, with its segment's picture beside
    // the next bone. The chain never changes, so it is walked once here.
    eng::Node* bone = girl1AndFairy->child("girlmainBone");
    // For k = 2 the walk goes from longHair1Bone down to longHair2Bone and stores logHair2 in
    // hair[1]. Segment numbers start at 1, array indices at 0.
    for (int k = 1; k <= kHairSegments; ++k) {
        bone = bone->child("longHair" + std::to_string(k) + "Bone");
        hair[k - 1] = bone->child("logHair" + std::to_string(k));
    }

    title = mainNode->child("title");
    playBtn = mainNode->child("playBtn");
    moreGames = mainNode->child("moreGames");
    titleTimeline = eng::CSLoader::createTimeline("title.csb");
    playTimeline = eng::CSLoader::createTimeline("playBtn.csb");
    moreGamesTimeline = eng::CSLoader::createTimeline("moreGames.csb");
    moreGames->setPosition(400, 60);

    addSoundButton(920, 28, this);
    return true;
}

void MainMenu::onEnter() {
    loadAd::onEnter();
    playbackGroundMusic("sounds/bg.mp3");

    sparkle->setPosition(480, 320);
    // The move leaves pendingSparkle empty, so a second entry does not add the same node again.
    if (pendingSparkle) addChild(std::move(pendingSparkle), 6);
    sparkle->stopSystem();

    const std::pair<eng::Node*, eng::TimelinePtr*> timelines[] = {
        {mainNode, &mainTimeline}, {girl1AndFairy, &girl1Timeline}, {girl2, &girl2Timeline},
        {title, &titleTimeline},   {playBtn, &playTimeline},        {moreGames, &moreGamesTimeline}};
    // Each timeline is attached to its node and parked on frame 0, where it waits for a play call.
    for (auto& [node, timeline] : timelines) {
        node->runAction(*timeline);
        (*timeline)->gotoFrameAndPause(0);
    }

    // A loop of three seconds: "anim" starts at 0, "dance" at 2, and "anim" again at 3.
    girl2->runAction(act::forever(act::sequence({
        act::call([this] { girl2Timeline->play("anim", false); }),
        act::wait(2),
        act::call([this] { girl2Timeline->play("dance", false); }),
        act::wait(1),
    })));

    // One round takes 6 + 0.67 seconds for the two animations and 16 × 0.15 = 2.4 seconds for the
    // hair, 9.07 seconds in all.
    std::vector<eng::ActionPtr> cycle = {
        act::call([this] { girl1Timeline->play("anim1", false); }),
        act::wait(6),
        act::call([this] { girl1Timeline->play("strormAnim", false); }),
        act::wait(0.67),
    };
    for (int k = 1; k <= kHairSegments; ++k) {
        // k is captured by value because the action runs long after this loop has ended.
        cycle.push_back(act::call([this, k] { recolourHair(k); }));
        cycle.push_back(act::wait(0.15));
    }
    girl1AndFairy->runAction(act::forever(act::sequence(std::move(cycle))));

    auto black = eng::Sprite::create("black.png");
    fade = black.get();
    fade->setAnchorPoint({0, 0});
    fade->setScale(9.8f, 10);
    fade->setPosition(0, 640);  // just above the visible area
    addChild(black, 20);

    auto& store = eng::SettingsStore::instance();
    store.setBool(key::bannerAllowed, true);
    auto panel = mainAd::createmainAd(nullptr, this);
    store.setBool(key::isAdShowing, false);
    // Marks the title screen as showing and asks the Android side to hide its banner;
    // leaveForTheMap turns both round.
    store.setBool(key::isOnMain, true);
    NDKHelper::SendMessageWithParams("hideAd", nullptr);
    setScaleY(1);  // no banner over the title screen
    // Without a panel the screen still works and promoPanel stays null. Layer 30 puts the panel
    // above the black sprite at 20.
    if (panel) {
        promoPanel = panel.get();
        addChild(panel, 30);
    }
}

void MainMenu::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    // The one-second wait starts after the transition, so the welcome sound and the three loops do
    // not begin during the fade.
    runAction(act::sequence({act::wait(1), act::call([this] {
                                 playEffect("sounds/welcome.mp3");
                                 titleTimeline->play("anim", true);
                                 playTimeline->play("anim", true);
                                 moreGamesTimeline->play("anim", true);
                             })}));
}

void MainMenu::recolourHair(int k) {
    // Numbers outside 1 … 16 are ignored, since k - 1 would index outside hair.
    if (k < 1 || k > kHairSegments) return;
    // The remainder is 0 … 255, the full range of one colour byte.
    const auto r = static_cast<std::uint8_t>(lrand48() % 256);
    const auto g = static_cast<std::uint8_t>(lrand48() % 256);
    const auto b = static_cast<std::uint8_t>(lrand48() % 256);
    hair[k - 1]->setColor({r, g, b});
}

void MainMenu::eyesFollow(Vec2 location) {
    // Each eye is passed with its stored rest position, so a move does not have to start from
    // where the last one left the eye.
    for (std::size_t i = 0; i < eyes.size(); ++i) iMover(3, eyes[i], eyeRests[i], location);
}

// Returning true claims the touch, so its moves and its end reach the handlers below. A press on
// the play button returns false, because the screen is already on its way out.
bool MainMenu::onTouchBegan(eng::Touch& touch) {
    if (!isSceneTouchEnable()) return false;
    Vec2 location = convertToNodeSpace(touch.getLocation());
    eng::log("touchX %f\n", location.x);
    eng::log("touchX %f\n", location.x);
    eyesFollow(location);

    // Both boxes are tested: a touch inside both does both.
    if (moreGames->getBoundingBox().containsPoint(location)) {
        // Silence comes first: stopping the effects after the selection sound had started would
        // cut that sound too.
        stopAllEffect();
        playEffect("sounds/selection.mp3");
        if (auto* app = eng::Application::instance()) app->openURL(kStoreAddress);
    }
    if (playBtn->getBoundingBox().containsPoint(location)) {
        stopAllEffect();
        playEffect("sounds/selection.mp3");
        mainNode->child("Particle_1")->setVisible(true);
        // Nothing answers from here on: the next screen builds its own listeners.
        eng::EventDispatcher::instance().removeAllListeners();
        disableSceneTouch();
        // The second of delay leaves time for the sound and the particles before the scene
        // changes.
        playBtn->runAction(act::sequence({act::wait(1), act::call([this] { leaveForTheMap(); })}));
        return false;
    }
    sparkle->setPosition(location);
    sparkle->resetSystem();
    return true;
}

// Runs as the last step of the play button's action. The setting and the banner message go out
// before cleanup and the scene change, so the Android side hears of the move before the map is
// built.
void MainMenu::leaveForTheMap() {
    loadBannerAd(this);
    eng::SettingsStore::instance().setBool(key::isOnMain, false);
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    cleanup();  // the screen stands still during the fade
    runScene(GamePlaySceneSelection::createScene());
}

void MainMenu::onTouchMoved(eng::Touch& touch) {
    Vec2 location = convertToNodeSpace(touch.getLocation());
    sparkle->setPosition(location);
    eyesFollow(location);
}

// The position of the lifted finger does not matter: the eyes go straight back to their stored
// rests.
void MainMenu::onTouchEnded(eng::Touch&) {
    sparkle->stopSystem();
    for (std::size_t i = 0; i < eyes.size(); ++i) eyes[i]->setPosition(eyeRests[i]);
}
