/*
 * Runs a chapter as two chains: eight items dragged one after another to a basket, then seven taps
 * on a making panel. Nodes are looked up and drag items made during init; the intro then enables
 * the first item, and each drop schedules the step that enables the next. The last drop leads
 * through a popup to the panel, where each press but the last schedules the enabling of its
 * successor. The tables and the target arrays share their indices, so their rows must stay in the
 * same order. The `enabled` flags decide what a touch may start.
 */
#include "game/chapters/GamePlaySceneThird.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "game/frame/StoryPopup.h"
#include "game/frame/Timelines.h"
#include "game/frame/TimedSteps.h"

namespace act = eng::act;
using eng::Vec2;

namespace {

namespace sfx {
constexpr const char* start = "sounds/shampoo-make/speaking/start.mp3";
constexpr const char* selection = "sounds/selection.mp3";
constexpr const char* inBasket = "sounds/shampoo-make/put-in-basket.mp3";
constexpr const char* praisePrefix = "sounds/shampoo-make/speaking/";
constexpr const char* storyPopup = "sounds/popups-sound/shampoo-making/popups (2).mp3";
constexpr const char* panelComes = "sounds/popups-sound/popup-come.mp3";
constexpr const char* grid = "sounds/shampoo-make/touches-on-grid-buttons.mp3";
constexpr const char* drop = "sounds/shampoo-make/drop.mp3";
constexpr const char* mixIt = "sounds/shampoo-make/speaking/mix-it.mp3";
constexpr const char* stirring = "sounds/shampoo-make/speaking/while-spoon-move.mp3";
constexpr const char* onHair = "sounds/shampoo-make/speaking/shampoo-drop-on-lisa-hairs.mp3";
constexpr const char* pour = "sounds/shampoo-make/shampoo-pour.mp3";
constexpr const char* hairLong = "sounds/shampoo-make/when-show-hairs-long.mp3";
}  // namespace sfx

// The eight ingredients, each a root child carried to "basket2". While it is under the
// finger its indicator plays; in the basket, its bar eighth fills and the sparkle moves
// on to the next one. The rest frame lies outside every animation: pausing there stops
// the indicator.
struct Ingredient {
    // `item`, a child of the scene root, is dragged; `indicator`, `inBasket` and `nextSparkle` are
    // animation names on the frame's timeline, while `bar` is one on the progress bar's own
    // timeline.
    const char* item;
    const char* indicator;
    const char* inBasket;
    const char* bar;
    const char* nextSparkle;
    int restFrame;
    Vec2 home;
};
// Rows stand in the order of the search, and row N names the sparkle that leads to row N + 1; the
// last one names "allItemsFound" instead. The rest frames lie 150 apart: row 3 has 65 + 3 * 150 =
// 515.
constexpr std::array<Ingredient, 8> kIngredients = {{
    {"item1", "indi1", "item1InBasket", "anim1", "shine2Anim", 65, {84.3f, 392.19f}},
    {"item2", "indi2", "item2INBasket", "anim2", "shine3Anim", 215, {119.61f, 100.9f}},
    {"item3", "indi3", "item3InBasket", "anim3", "shine4Anim", 365, {596.26f, 250.96f}},
    {"item4", "indi4", "item4InBasket", "anim4", "shine5Anim", 515, {337.33f, 289.21f}},
    {"item5", "indi5", "item5InBasket", "anim5", "shine6Anim", 665, {696.29f, 368.65f}},
    {"item6", "indi6", "item6InBasket", "anim6", "shine7Anim", 815, {246.12f, 392.19f}},
    {"item7", "indi7", "item7InBasket", "anim7", "shine8Anim", 965, {781.63f, 298.03f}},
    {"item8", "indi8", "item8InBasket", "anim8", "allItemsFound", 1115, {481.51f, 262.73f}},
}};
constexpr int kPraiseVoices = 5;  // "0.mp3" … "4.mp3"

// The making steps: the "part2" child pressed, the wait from the press to the next
// step, and the hint that then plays looped on the panel timeline. Pouring ends the
// chapter instead.
struct MakingStep {
    const char* node;
    double delay;
    const char* nextHint;
};
// A row's hint belongs to the step after it: the "btn1" row holds "btn2Anim", which shows where
// the bowl is pressed. The hint for the first row is started by allIngredientsFound.
constexpr std::array<MakingStep, 7> kMakingSteps = {{
    {"btn1", 1, "btn2Anim"},             // wood
    {"btn2", 1, "btn3Anim"},             // bowl
    {"btn3", 2.25, "btn4Anim"},          // fire
    {"btn4", 3.25, "color2Anim"},        // first colour
    {"greenColor", 4.25, "spoonAnim"},   // second colour
    {"spoon", 4.25, "shampooAnim"},      // stirring
    {"bottle", 0, nullptr},              // pouring
}};
// These values index both kMakingSteps and makingTargets, so a step added or moved here must be
// added or moved in the table too, and the array in the header resized.
enum Step { woodStep, bowlStep, fireStep, firstColorStep, secondColorStep, stirringStep, pouringStep };

constexpr int kRestOfPanel = 0;  // a panel frame outside every hint: pausing there stops it
// The sparkle bobs up and down only, since the horizontal distance is 0.
constexpr float kBobX = 0, kBobY = 10, kBobTime = 0.25f;

}  // namespace

eng::ScenePtr GamePlaySceneThird::createScene() { return makeScene<GamePlaySceneThird>(true); }

// ---------------------------------------------------------------------------------
// Creation and entry

bool GamePlaySceneThird::init(eng::PhysicsWorld* world) {
    // The layer's own init comes first; if it fails, nothing of the frame is built and the caller
    // gets false.
    if (!Layer::init()) return false;
    frame.beginCreation();
    frame.build(world, {[this](eng::Touch& t) { return onTouchBegan(t); },
                        [this](eng::Touch& t) { onTouchMoved(t); },
                        [this](eng::Touch& t) { onTouchEnded(t); }});
    // The order matters: the lookup needs the root that the frame has built, and the ingredients
    // need the root and the basket that the lookup finds.
    lookUpNodes();
    makeIngredients();
    return true;
}

void GamePlaySceneThird::lookUpNodes() {
    root = frame.root();
    scenePopUp1 = root->child("scenePopUp1");
    shiner = root->child("shiner");
    basket = root->child("basket2");
    bar = root->child("bar");
    barTimeline = attachTimeline(bar, "progressBar.csb");
    owl = root->child("owl");
    playAnimation(owl, 10, "3rdScene/owl/", 0.25f, -1, false);

    part2 = root->child("part2");
    panelTimeline = attachTimeline(part2, "3rdScenePart2.csb");
    girl = part2->child("girl");
    // The girl starts on "anim1"; pourShampoo later switches this same timeline to "anim2".
    girlTimeline = attachTimeline(girl, "girl2SkeletonScene3.csb", "anim1");
    woods = part2->child("woods");
    bowl = {part2->child("bowlBack"), part2->child("bowlFront1"), part2->child("bowlFront2")};
    btn4 = part2->child("btn4");
    steam = part2->child("ParticleSteam");
    hairParticle = part2->child("hairParticle");
    // Targets are filled in table order, so that a Step value finds its own node. They stay off
    // until allIngredientsFound enables the first.
    for (std::size_t k = 0; k < kMakingSteps.size(); ++k) makingTargets[k] = TapTarget(part2->child(kMakingSteps[k].node));
}

void GamePlaySceneThird::makeIngredients() {
    for (int n = 0; n < static_cast<int>(kIngredients.size()); ++n) {
        const Ingredient& row = kIngredients[static_cast<std::size_t>(n)];
        // Each hook captures `n` by value, because it runs long after the loop has ended. The
        // basket is the single place where an ingredient can be dropped.
        ingredients[static_cast<std::size_t>(n)] =
            DragItem(root->child(row.item), {basket}, row.home,
                     {.pickedUp = [this, n] { ingredientPickedUp(n); },
                      .dropped = [this, n] { ingredientInBasket(n); },
                      .letGo = [this, n] { ingredientLetGo(n); },
                      .backHome = [this] { bobShiner(); }});
    }
}

void GamePlaySceneThird::onEnter() {
    loadAd::onEnter();
    // The scene adds nothing between the frame's two entry calls, as its nodes and drag items
    // already exist since init.
    frame.enter();
    frame.finishEntry();
}

// ---------------------------------------------------------------------------------
// Touches

bool GamePlaySceneThird::onTouchBegan(eng::Touch& touch) {
    const auto start = frame.prologue(touch);
    // The frame sees the touch first. If it says not to go on, its own answer on claiming the
    // touch is returned and no ingredient or making step is tried.
    if (!start.goOn()) return start.claimed();
    const Vec2 at = start.at;
    const Vec2 world = touch.getLocation();
    // Each ingredient is offered the press, in the touch's own coordinates; its `enabled` flag
    // says whether it may be picked up. The making targets below take the layer-space point
    // instead.
    for (auto& ingredient : ingredients) ingredient.press(world);
    // One touch can't run through two steps: a press only schedules the enabling of the next
    // target, at least a second later, so the tests below still find it off.
    if (makingTargets[woodStep].take(at)) addWood();
    if (makingTargets[bowlStep].take(at)) setBowl();
    if (makingTargets[fireStep].take(at)) lightFire();
    if (makingTargets[firstColorStep].take(at)) pourFirstColor();
    if (makingTargets[secondColorStep].take(at)) pourGreenColor();
    if (makingTargets[stirringStep].take(at)) stir();
    if (makingTargets[pouringStep].take(at)) pourShampoo();
    return true;
}

void GamePlaySceneThird::onTouchMoved(eng::Touch& touch) {
    const Vec2 world = touch.getLocation();
    // The sparkle under the finger wants layer space, while the drag items take the location as
    // the touch carries it.
    frame.sparkleMoved(convertToNodeSpace(world));
    for (auto& ingredient : ingredients) ingredient.move(world);
}

void GamePlaySceneThird::onTouchEnded(eng::Touch&) {
    frame.sparkleEnded();
    // The release goes to all eight, so no record of which ingredient is under the finger is
    // needed here.
    for (auto& ingredient : ingredients) ingredient.release();
}

// ---------------------------------------------------------------------------------
// Intro, once the scene has faded in: the sparkle shows the first ingredient.

void GamePlaySceneThird::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    playEffect(sfx::start);
    // The popup's text is prepared here, well before it is shown; allIngredientsFound swaps
    // "text3" for "text4" just before showing it.
    scenePopUp1->child("text1")->setVisible(false);
    scenePopUp1->child("text3")->setVisible(true);
    scheduleFromNow(this, {{4, [this] {
                                // Until this step runs no ingredient is enabled, so the opening
                                // speech has four seconds in which nothing can be picked up.
                                ingredients[0].enabled = true;
                                frame.timeline()->gotoFrameAndPause(kIngredients[0].restFrame);
                                bobShiner();
                            }}});
}

// ---------------------------------------------------------------------------------
// The ingredients, one at a time into the basket.

void GamePlaySceneThird::ingredientPickedUp(int n) {
    playEffect(sfx::selection);
    // The indicator loops until the timeline is paused or given another animation: ingredientLetGo
    // does the first, ingredientInBasket the second.
    frame.timeline()->play(kIngredients[static_cast<std::size_t>(n)].indicator, true);
    shiner->stopAllActions();  // it stops bobbing while the ingredient travels
}

void GamePlaySceneThird::ingredientInBasket(int n) {
    const Ingredient& row = kIngredients[static_cast<std::size_t>(n)];
    playEffect(sfx::inBasket);
    // Both animations run once. The first replaces the looping indicator on the frame's timeline;
    // the bar has a timeline of its own, so the two can play together.
    frame.timeline()->play(row.inBasket, false);
    barTimeline->play(row.bar, false);
    // The last ingredient has no successor. With n = 7, n + 1 is 8, the size of the table, and
    // returning here keeps the steps below from reaching ingredients[8].
    if (n + 1 == static_cast<int>(kIngredients.size())) {
        allIngredientsFound();
        return;
    }
    scheduleFromNow(this, {
        {2.25, [this] { frame.completionBurst(); }},
        {3.25, [this, n] {
             // The sparkle's move starts here and the next ingredient is enabled only a step
             // later. After a drop of ingredient 2, row 2's "shine4Anim" plays first, then
             // ingredients[3] may be picked up.
             praise();
             shiner->setVisible(true);
             frame.timeline()->play(kIngredients[static_cast<std::size_t>(n)].nextSparkle, false);
         }},
        {4.25, [this, n] {
             ingredients[static_cast<std::size_t>(n) + 1].enabled = true;
             // Bobbing has to be started anew for each ingredient, since ingredientPickedUp
             // stopped all the sparkle's actions.
             bobShiner();
         }},
    });
}

void GamePlaySceneThird::ingredientLetGo(int n) {
    // Pausing at this ingredient's own rest frame ends its looping indicator. The sparkle isn't
    // restarted here; the drag item's `backHome` hook does that.
    frame.timeline()->gotoFrameAndPause(kIngredients[static_cast<std::size_t>(n)].restFrame);
}

void GamePlaySceneThird::bobShiner() { shakeNode(shiner, kBobX, kBobY, kBobTime); }

void GamePlaySceneThird::praise() {
    // lrand48 returns no negative numbers, so the remainder is always 0 to 4: a draw of 13 gives
    // 13 % 5 = 3 and plays "3.mp3".
    playEffect(sfx::praisePrefix + std::to_string(lrand48() % kPraiseVoices) + ".mp3");
}

void GamePlaySceneThird::allIngredientsFound() {
    // The first two steps match those after any other drop, but no further ingredient is enabled.
    // The popup, the panel and the first making step follow in turn.
    scheduleFromNow(this, {
        {2.25, [this] { frame.completionBurst(); }},
        {3.25, [this] {
             praise();
             shiner->setVisible(true);
             frame.timeline()->play(kIngredients.back().nextSparkle, false);
         }},
        {6.25, [this] { frame.completionBurst(); }},
        {7.25, [this] {
             scenePopUp1->child("text3")->setVisible(false);
             scenePopUp1->child("text4")->setVisible(true);
             // The times here depend on each other: a longer `stay` needs a later panel, or the
             // panel would start to come while the popup is still up.
             StoryPopup::show(this, scenePopUp1, this, {.voice = sfx::storyPopup, .stay = 4.5});
         }},
        {13.75, [this] {
             playEffect(sfx::panelComes);
             frame.timeline()->play("part2Come", false);
         }},
        {14.75, [this] {
             // Wood may be pressed only now, one second after the panel's entrance began, and its
             // hint starts looping at the same moment.
             makingTargets[woodStep].enabled = true;
             panelTimeline->play("btn1Anim", true);
         }},
    });
}

// ---------------------------------------------------------------------------------
// Making the shampoo: each press takes its step (it stops answering); the step's delay later a completion
// burst runs and the next step is enabled with its hint.

void GamePlaySceneThird::stepDoneAfter(int step, const std::function<void()>& first,
                                       const std::function<void()>& then) {
    // Must not be called for pouringStep: its row has no next hint, and step + 1 would be 7, past
    // the end of makingTargets. For woodStep the delay is 1, then makingTargets[1] is enabled and
    // "btn2Anim" loops.
    const MakingStep& row = kMakingSteps[static_cast<std::size_t>(step)];
    // `first` and `then` are captured as copies, because the caller's temporaries are gone by the
    // time the delay has passed. Either may be empty and is tested before the call.
    scheduleFromNow(this, {{row.delay, [this, step, first, then] {
                                // `first` runs ahead of everything else so that a step can end its
                                // looping sound before new sounds begin; `then` runs last for
                                // sounds that must not be cut off.
                                if (first) first();
                                frame.completionBurst();
                                makingTargets[static_cast<std::size_t>(step) + 1].enabled = true;
                                panelTimeline->play(kMakingSteps[static_cast<std::size_t>(step)].nextHint, true);
                                if (then) then();
                            }}});
}

void GamePlaySceneThird::addWood() {
    playEffect(sfx::grid);
    // Pausing on the rest frame stops the looping hint, as the wood has no working animation on
    // the panel to replace it.
    panelTimeline->gotoFrameAndPause(kRestOfPanel);
    woods->setVisible(true);
    // One full turn in half a second brings the wood back to its starting angle, well inside this
    // step's one-second delay.
    woods->runAction(act::rotateBy(0.5, 360));
    stepDoneAfter(woodStep);
}

void GamePlaySceneThird::setBowl() {
    panelTimeline->gotoFrameAndPause(kRestOfPanel);
    playEffect(sfx::grid);
    // The back and the two front parts are separate nodes, so all three must be shown together.
    for (eng::Node* part : bowl) part->setVisible(true);
    stepDoneAfter(bowlStep);
}

void GamePlaySceneThird::lightFire() {
    // No pause is needed here: "fireAnim" runs on the same timeline and takes the place of the
    // looping hint.
    panelTimeline->play("fireAnim", false);
    playEffect(sfx::grid);
    stepDoneAfter(fireStep);
}

void GamePlaySceneThird::pourFirstColor() {
    playEffect(sfx::grid);
    panelTimeline->play("color1Working", false);
    // The drop sound loops, so it must be stopped explicitly; the step's end does so after 3.25
    // seconds.
    playEffect(sfx::drop, true);
    btn4->setVisible(false);
    // The dripping is heard until the colour is in.
    stepDoneAfter(firstColorStep, [this] {
        // This stops all effects, not just the dripping, which is why it's passed as `first`,
        // before the completion burst.
        stopAllEffect();
        btn4->setVisible(true);
    });
}

void GamePlaySceneThird::pourGreenColor() {
    panelTimeline->play("color2Working", false);
    playEffect(sfx::grid);
    playEffect(sfx::drop, true);
    // The order is essential: the dripping is silenced first and "mix it" is spoken last. The
    // other way round, stopAllEffect would cut the voice off.
    stepDoneAfter(secondColorStep, [this] { stopAllEffect(); }, [this] { playEffect(sfx::mixIt); });
}

void GamePlaySceneThird::stir() {
    panelTimeline->play("spoonWorking", false);
    // The steam shows for the whole stirring delay of 4.25 seconds and is hidden before the burst
    // and the next hint.
    steam->setVisible(true);
    playEffect(sfx::stirring);
    stepDoneAfter(stirringStep, [this] { steam->setVisible(false); }, [this] { playEffect(sfx::onHair); });
}

void GamePlaySceneThird::pourShampoo() {
    playEffect(sfx::grid);
    panelTimeline->play("shampooWorking", false);
    playEffect(sfx::pour);
    // Pouring schedules its own steps instead of using stepDoneAfter, because no target follows
    // it. The hair particles are visible from 1 to 4.25, and the chapter ends two seconds after
    // the burst.
    scheduleFromNow(this, {
        {1, [this] {
             hairParticle->setVisible(true);
             playEffect(sfx::hairLong);
             girlTimeline->play("anim2", false);  // her hair grows
         }},
        {4.25, [this] {
             hairParticle->setVisible(false);
             frame.completionBurst();
         }},
        {6.25, [this] { frame.chapterEnd(3); }},
    });
}
