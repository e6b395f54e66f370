/*
 * Runs the list of timed beats that a hair object returns by calling each step by hand, so no
 * engine time passes and the waits are checked as plain numbers. Three hidden nodes stand for the
 * locks, and their visibility after chosen beats shows which side is up.
 */
#include "game/frame/BlownHair.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

class BlownHairTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runEmptyLayer();
        // Each lock starts hidden, so a visible one can only come from a beat. The layer keeps the
        // nodes alive behind these raw pointers.
        for (Node*& lock : locks) {
            auto n = Node::create();
            n->setVisible(false);
            lock = n.get();
            layer->addChild(n);
        }
    }
    Node* layer = nullptr;
    std::array<Node*, 3> locks{};  ///< two on the left, one on the right
};

TEST_F(BlownHairTest, EightBeatsOneAfterAnotherShowAndHideEachSidesLocksTogether) {
    const BlownHair hair({locks[0], locks[1]}, {locks[2]});
    const std::vector<TimedStep> beats = hair.beats();
    ASSERT_EQ(beats.size(), 8u);
    const double waits[] = {0.5, 1, 0.83, 0.83, 0.5, 0.83, 0.5, 1.3};
    for (std::size_t i = 0; i < beats.size(); ++i) EXPECT_DOUBLE_EQ(beats[i].seconds, waits[i]) << i;

    beats[0].run();
    EXPECT_TRUE(locks[0]->isVisible());
    EXPECT_TRUE(locks[1]->isVisible());
    EXPECT_FALSE(locks[2]->isVisible());
    beats[1].run();
    beats[2].run();
    EXPECT_FALSE(locks[0]->isVisible());
    EXPECT_FALSE(locks[1]->isVisible());
    EXPECT_TRUE(locks[2]->isVisible());
    for (std::size_t i = 3; i < beats.size(); ++i) beats[i].run();
    for (Node* lock : locks) EXPECT_FALSE(lock->isVisible()) << "every lock is down again";
}

TEST_F(BlownHairTest, TheBeatsOutliveTheObjectThatMadeThem) {
    std::vector<TimedStep> beats;
    {
        // The inner scope destroys the hair before any beat runs, so a step must carry its own
        // node pointers.
        const BlownHair hair({locks[0]}, {locks[2]});
        beats = hair.beats();
    }
    beats[0].run();
    EXPECT_TRUE(locks[0]->isVisible());
}
