// Chapter 10 played headless by the real program from its entry to the end screen,
// its capture, the snapshot screen and the replay (tests/playthroughs/chapter10.script),
// then its trace read back against the chapter's own delays: each timed step within a
// frame of the delay before it. The screenshots stay in test-output/chapter10/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaythroughSuite.h"

using namespace playthrough;

namespace {

// The file whose timelines the trace names, as opposed to Show::kScene below, which is the name
// the scene itself goes by in scene and entered events.
constexpr const char* kScene = "gamePlayScene10.csb";
const std::string kSpeaking = "sounds/show-scene/speaking/";
const std::string kWalkDone = "sounds/show-scene/walk-done.mp3";
const std::string kCompletion = "sounds/completion.mp3";
const std::string kGasPump = "sounds/show-scene/gas-pump.mp3";

struct Show {
    static constexpr const char* kScene = "GamePlaySceneTenth";
};

// The tests read one recorded run through static helpers and do not change it, so each finds its
// own starting event and none depends on another having gone before. Events are handled as indexes
// into the trace, which lets a later search start from an earlier find.
class Chapter10Playthrough : public PlaythroughSuite<Show> {
protected:
    /// The first matching event after `from`, which must exist.
    static std::size_t next(const std::string& type, const Fields& want, std::size_t from) {
        // The check is non-fatal, since a function returning a value cannot use ASSERT. After a
        // miss the caller carries on with npos.
        std::size_t i = run.find(type, want, from);
        EXPECT_NE(i, npos) << "no " << type << " event after #" << from;
        return i;
    }
    // Takes the event descriptions that effect() and anim() build and splits them into type and
    // fields.
    static std::size_t next(const Event& e, std::size_t from) { return next(e.type, e.fields, from); }
    /// The end of the first chapter's run: the snapshot screen is asked for.
    static std::size_t snapshot() { return run.find("scene", {{"name", "GamePlaySceneSnapShot"}}); }
};

}  // namespace

TEST_F(Chapter10Playthrough, NothingTheGameAskedForIsMissing) {
    expectNothingMissing(run);
}

TEST_F(Chapter10Playthrough, TheGirlsWalkOnStageSingAndTheBarComes) {
    const std::size_t entered = run.find("entered", {{"name", "GamePlaySceneTenth"}});
    ASSERT_NE(entered, npos);
    EXPECT_NE(run.find(effect(kSpeaking + "start.mp3"), entered), npos);

    // Each search starts from the step before it. walk-done and completion sound for both girls,
    // so a search from the start of the run would find the first girl's again when the second is
    // meant.
    const std::size_t walk1 = next(anim(kScene, "girl1Walking"), entered);
    const std::size_t sing1 = next(effect(kWalkDone), walk1);
    EXPECT_TRUE(after(run, walk1, sing1, 2));
    EXPECT_NE(run.find(anim("girl1SkeletonScene10.csb", "singing"), walk1), npos);
    // Measured from walk-done, not from the walk: the girl arrives after 2 s and sings for 6 s, so
    // completion comes 8 s after she set out.
    EXPECT_TRUE(after(run, sing1, next(effect(kCompletion), sing1), 6));

    const std::size_t walk2 = next(anim(kScene, "girl2Walking"), sing1);
    const std::size_t sing2 = next(effect(kWalkDone), walk2);
    EXPECT_TRUE(after(run, walk2, sing2, 2));
    const std::size_t done2 = next(effect(kCompletion), sing2);
    EXPECT_TRUE(after(run, sing2, done2, 6));
    const std::size_t gridCome = next(anim(kScene, "gridCome"), done2);
    EXPECT_TRUE(after(run, done2, gridCome, 1));
    EXPECT_TRUE(after(run, gridCome, next(anim(kScene, "btn0Anim"), gridCome), 1.33));
}

TEST_F(Chapter10Playthrough, EachTunePlaysFiveSecondsWithTheBackgroundMusicSilent) {
    // The sound at 1 s and the piano at 2.33 s are both timed from btn0Come, so a slip in one does
    // not shift the other.
    const std::size_t zoom = next(anim(kScene, "btn0Come"), 0);
    EXPECT_TRUE(after(run, zoom, next(effect(kCompletion), zoom), 1));
    EXPECT_TRUE(after(run, zoom, next(anim("piano.csb", "anim1"), zoom), 2.33));

    const char* tunes[2] = {"sounds/show-scene/music-mp3 (1).mp3", "sounds/show-scene/music-mp3 (3).mp3"};
    std::size_t from = zoom;
    for (const char* tune : tunes) {
        SCOPED_TRACE(tune);
        // The loop flag is part of the match: the tune would play on by itself, and it is
        // effects-stop that ends it after 5 s.
        const std::size_t starts = next("effect", {{"path", tune}, {"loop", "true"}}, from);
        const std::size_t silent = next("music-stop", {}, starts);
        // A delay of zero means the music stops together with the tune's start, to within a frame.
        EXPECT_TRUE(after(run, starts, silent, 0));
        const std::size_t back = next("music", {{"path", "sounds/bg.mp3"}}, silent);
        EXPECT_TRUE(after(run, starts, back, 5)) << "the background music is silent for the whole tune";
        // The stop, the piano's return to frame 0 and the completion sound are all timed from the
        // tune's start, so they must fall together at 5 s with the music's return.
        EXPECT_TRUE(after(run, starts, next("effects-stop", {}, starts), 5));
        EXPECT_TRUE(after(run, starts, next("timeline-pause", {{"file", "piano.csb"}, {"frame", "0"}}, starts), 5));
        EXPECT_TRUE(after(run, starts, next(effect(kCompletion), starts), 5));
        // Moves past this tune, so the next round cannot match its events again; after the second
        // round it is the moment from which the player's way back is timed.
        from = back;
    }
    // After the second tune: the player goes back, the stage lights up, the balloons' button pulses.
    const std::size_t back = next(anim(kScene, "btn0Back"), from);
    EXPECT_TRUE(after(run, from, back, 1.33));
    EXPECT_TRUE(after(run, back, next(anim(kScene, "btn1Anim"), back), 2.66));
}

TEST_F(Chapter10Playthrough, EachBalloonFliesAfterAFullFourSecondHoldAndAnEarlyReleaseResets) {
    const std::size_t come = next(anim(kScene, "btn1Come"), 0);
    const std::size_t holdIt = next(effect(kSpeaking + "hold-it.mp3"), come);
    EXPECT_TRUE(after(run, come, holdIt, 1));

    // The pump sound loops from each press, so its starts count the presses: index 0 is the early
    // release, 1 to 3 are the full holds.
    const std::vector<std::size_t> pumps = run.all({"effect", {{"path", kGasPump}, {"loop", "true"}}});
    // Fatal, because the indexes 0 to 3 are used below.
    ASSERT_EQ(pumps.size(), 4u) << "balloon 0 twice (let go at 3.9 s, then held), balloons 1 and 2 once";
    // Let go at 3.9 s: the balloon shrinks back and nothing flies.
    const std::size_t reset = next(anim("balloon.csb", "ballonBack"), pumps[0]);
    EXPECT_TRUE(after(run, pumps[0], reset, 3.9));
    EXPECT_LT(reset, pumps[1]);
    // A full balloon pauses its timeline, so no pause between the first two presses shows that the
    // released one never filled.
    EXPECT_EQ(run.count("timeline-pause", {{"file", "balloon.csb"}}, pumps[0], pumps[1]), 0);
    // Held through: full after exactly four seconds, the next balloon's voice a second later.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE("press " + std::to_string(k));
        const std::size_t full = next("timeline-pause", {{"file", "balloon.csb"}, {"frame", "0"}}, pumps[k]);
        EXPECT_TRUE(after(run, pumps[k], full, 4));
        EXPECT_TRUE(after(run, pumps[k], next("effects-stop", {}, pumps[k]), 4));
        // The voice calls for a next balloon, and after the third press there is none.
        if (k < 3) {
            EXPECT_TRUE(after(run, full, next(effect(kSpeaking + "hold-it.mp3"), full), 1));
        }
    }
    const std::size_t gone = next(anim(kScene, "btn1Back"), pumps[3]);
    // Timed from the press: the balloon is full at 4 s, so the button leaves 1.5 s after that.
    EXPECT_TRUE(after(run, pumps[3], gone, 5.5));
    EXPECT_TRUE(after(run, gone, next(anim(kScene, "btn2Anim"), gone), 1));
}

TEST_F(Chapter10Playthrough, ThePopperTakesTwoHundredAndFiftyStepsAcrossARelease) {
    const std::size_t voice = next(effect(kSpeaking + "party-poppers.mp3"), 0);
    // The cake's button closes the popper's part of the trace, and so bounds the searches for
    // completion and for the popper's sounds.
    const std::size_t cake = next(anim(kScene, "btn3Anim"), voice);
    ASSERT_NE(cake, npos);
    // The last completion before the cake's button is the one that ends the popper, whatever
    // sounded earlier in that stretch.
    const std::size_t done = run.all(effect(kCompletion), voice, cake).back();
    // Every move inside pauses the timeline at the popper's frame, and so does the release.
    const std::size_t released = next(anim(kScene, "btn2Anim"), voice);
    EXPECT_LT(released, done) << "the popper went home once half-way";
    // The count runs across the release, so the steps made before it must still be valid: had they
    // started over, there would be more than 252 pauses. The end is done + 1 so that the event at
    // done lies within the range.
    const int steps = run.count("timeline-pause", {{"file", kScene}, {"frame", "577"}}, voice, done + 1);
    EXPECT_EQ(steps, 251 + 1) << "250 steps, the completing move and the release in between";
    EXPECT_EQ(run.count(effect("sounds/show-scene/party-poppers.mp3"), voice, cake), 5)
        << "on the 50th, 100th, 150th, 200th and 250th move inside";
    EXPECT_TRUE(after(run, done, cake, 0.5));
}

TEST_F(Chapter10Playthrough, TheCakeIsCutAndTheFedPieceEndsTheShow) {
    const std::size_t come = next(anim(kScene, "cakeCome"), 0);
    const std::size_t cut = next(effect(kSpeaking + "cut the cake.mp3"), come);
    // The voice and the knife both answer the cake's arrival, each 1 s after it.
    EXPECT_TRUE(after(run, come, cut, 1));
    EXPECT_TRUE(after(run, come, next(anim(kScene, "knifeAnim"), come), 1));
    const std::size_t cutting = next(anim(kScene, "cakeCutting"), cut);
    EXPECT_TRUE(after(run, cutting, next(anim(kScene, "cakeAnim"), cutting), 2));

    // The first carry ends away from the girl: the piece goes back, nothing is eaten.
    const std::size_t taken = next("timeline-pause", {{"file", kScene}, {"frame", "870"}}, cutting);
    const std::size_t eating = next(anim("girl1SkeletonScene10.csb", "eating"), taken);
    // Counted from the first take up to the eating, so the two are the failed carry and the one
    // that reaches the girl.
    EXPECT_EQ(run.count("timeline-pause", {{"file", kScene}, {"frame", "870"}}, taken, eating), 2)
        << "the piece was taken twice";
    const std::size_t eats = next(effect(kSpeaking + "cake-eat.mp3"), eating);
    EXPECT_TRUE(after(run, eating, eats, 0.5));
    EXPECT_TRUE(after(run, eating, next(effect(kCompletion), eating), 0.5));
    const std::size_t end = next(anim(kScene, "completion"), eats);
    // The voice comes 0.5 s into the eating and the end 2 s after the voice, so the whole takes
    // 2.5 s.
    EXPECT_TRUE(after(run, eats, end, 2));
    // Counted over the whole run, replay included: the replayed scene does not get as far as its
    // end.
    EXPECT_EQ(run.count(anim(kScene, "completion")), 1);
}

TEST_F(Chapter10Playthrough, TheCaptureLeadsToTheSnapshotAndReplayStartsAfresh) {
    const std::size_t end = next(anim(kScene, "completion"), 0);
    const std::size_t camera = next(effect("sounds/camera.mp3"), end);
    // Requires ok to be true, so a capture that was tried but failed does not match.
    const std::size_t shot = next("capture", {{"file", "GalleryImageName.png"}, {"ok", "true"}}, camera);
    EXPECT_NE(run.find("music", {{"path", "sounds/bg.mp3"}}, camera), npos);
    // Fatal, because the order check and the searches below start from this index and would mean
    // nothing if the scene had not been found.
    ASSERT_NE(snapshot(), npos);
    EXPECT_GT(snapshot(), shot);
    EXPECT_NE(run.find("entered", {{"name", "GamePlaySceneSnapShot"}}, snapshot()), npos);
    EXPECT_EQ(run.count("missing", {}, snapshot()), 0) << "the snapshot screen found the picture";

    // Searched from the snapshot on, since the chapter's first entry left the same scene and
    // entered events earlier in the trace.
    const std::size_t replay = next("scene", {{"name", "GamePlaySceneTenth"}}, snapshot());
    const std::size_t again = next("entered", {{"name", "GamePlaySceneTenth"}}, replay);
    // A new scene 10 is made (it writes "currScene" as it is made) and speaks as it comes in.
    EXPECT_NE(run.find("setting", {{"key", "currScene"}, {"value", "0"}}, snapshot()), npos);
    // Looked for from the scene event, while the girl's walk below is looked for only once the
    // scene has been entered.
    EXPECT_NE(run.find(effect(kSpeaking + "start.mp3"), replay), npos);
    EXPECT_NE(run.find(anim(kScene, "girl1Walking"), again), npos)
        << "the first girl answers again 2 s after the replayed entry";
}
