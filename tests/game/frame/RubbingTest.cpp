#include "game/frame/Rubbing.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/io/SettingsStore.h"
#include "game/base/Music.h"
#include "game/settings/SettingsKeys.h"
#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
constexpr const char* kSound = "sounds/rub.mp3";
}

class RubbingTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SettingsStore::instance().setBool(key::effectState, true);
        layer = runEmptyLayer();
        a = add(0);
        b = add(0);
        sound = std::make_unique<Music>();
    }
    Node* add(std::uint8_t opacity) {
        auto n = Node::create();
        n->setOpacity(opacity);
        Node* raw = n.get();
        layer->addChild(n);
        return raw;
    }
    /// The moves (1 = the first contact) at which the rubbing sound played, over `moves` contacts.
    std::vector<int> soundsOver(Rubbing& r, int moves, int* doneAt = nullptr) {
        std::vector<int> at;
        for (int m = 1; m <= moves; ++m) {
            const int before = countOf("effect", "path", kSound);
            const bool done = r.rub();
            if (countOf("effect", "path", kSound) > before) at.push_back(m);
            if (done) {
                if (doneAt) *doneAt = m;
                break;
            }
        }
        return at;
    }

    Node* layer = nullptr;
    Node* a = nullptr;
    Node* b = nullptr;
    std::unique_ptr<Music> sound;
};

TEST_F(RubbingTest, PaintingBuildsEveryLayerUpFromItsOwnValueAndEndsOnTheMoveAfterTheGoal) {
    // Chapter 1's brush: up to 230, the sound at every 30th stroke, both girls painted.
    b->setOpacity(100);
    int contacts = 0, done = 0;
    Rubbing r(sound.get(), {.layers = {a, b},
                            .goal = 230,
                            .end = 255,
                            .sound = kSound,
                            .soundEvery = 30,
                            .contact = [&] { ++contacts; },
                            .done = [&] { ++done; }});
    int doneAt = 0;
    const std::vector<int> sounds = soundsOver(r, 400, &doneAt);
    EXPECT_EQ(doneAt, 231) << "230 strokes, then the completing one";
    EXPECT_EQ(sounds, (std::vector<int>{30, 60, 90, 120, 150, 180, 210}));
    EXPECT_EQ(contacts, 231);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(a->getOpacity(), 255);
    EXPECT_EQ(b->getOpacity(), 255);
    EXPECT_EQ(r.count, 0) << "the count starts again for the next work";
}

TEST_F(RubbingTest, EachChaptersSoundRule) {
    struct Case {
        const char* chapter;
        int unit, start, goal, every;
        bool soundBeforeCount, countEveryContact;
        int doneAt;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        // Chapter 4's face mask: +1 from 200 while 249 or less; sound at the 30th counted move.
        {"spa mask", 1, 200, 250, 30, false, false, 51, {30}},
        // Chapter 4's towel wipes the drops away: -1 from 80 while above 10.
        {"spa towel", -1, 80, 10, 30, false, false, 71, {30, 60}},
        // Chapter 6 tests the sound before counting: the first contact sounds at once.
        {"back hair brush", -1, 80, 10, 30, true, false, 71, {1, 31, 61}},
        // Chapter 10's popper counts every contact, the completing one too, sounding every 50.
        {"party popper", 1, 150, 250, 50, false, true, 101, {50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        a->setOpacity(static_cast<std::uint8_t>(c.start));
        Rubbing r(sound.get(), {.layers = {a},
                                .unit = c.unit,
                                .goal = c.goal,
                                .sound = kSound,
                                .soundEvery = c.every,
                                .soundBeforeCount = c.soundBeforeCount,
                                .countEveryContact = c.countEveryContact});
        int doneAt = 0;
        EXPECT_EQ(soundsOver(r, 500, &doneAt), c.sounds);
        EXPECT_EQ(doneAt, c.doneAt);
        EXPECT_EQ(a->getOpacity(), c.goal) << "the end opacity is left as reached";
    }
}

TEST_F(RubbingTest, PopperHookHidesOnEveryContactAndShowsAfterEachUnitOfWork) {
    a->setOpacity(248);
    std::vector<std::string> order;
    Rubbing r(sound.get(), {.layers = {a},
                            .sound = kSound,
                            .soundEvery = 50,
                            .countEveryContact = true,
                            .contact = [&] { order.push_back("contact"); },
                            .worked = [&] { order.push_back("worked"); },
                            .done = [&] { order.push_back("done"); }});
    while (!r.rub()) {
    }
    EXPECT_EQ(order, (std::vector<std::string>{"contact", "worked", "contact", "worked", "contact", "done"}));
}

TEST_F(RubbingTest, WatchedLayerDecidesAndProgressSurvivesBetweenDrags) {
    // Chapter 6's comb: the chosen design is watched and raised; another layer decides nothing.
    b->setOpacity(255);
    Rubbing r(sound.get(), {.layers = {a}, .watched = a, .sound = kSound});
    for (int i = 0; i < 20; ++i) r.rub();
    EXPECT_EQ(a->getOpacity(), 20);
    EXPECT_EQ(r.count, 20);
    // A release in between changes nothing: the rubbing holds no drag state of its own.
    for (int i = 0; i < 10; ++i) r.rub();
    EXPECT_EQ(countOf("effect", "path", kSound), 1) << "the 30th move overall sounds";
    Rubbing nothing(sound.get(), {.layers = {}, .sound = kSound});
    EXPECT_TRUE(nothing.rub()) << "no layer to work on: done at once, never stuck";
}
