/*
 * Checks the lines a Monkey writes when it plays at random on a screen: where it aims, that its
 * seed settles what it writes, that a line parses as a script command, and that its gestures do
 * not run into one another. screen() builds a node tree whose aimable centres are known, and
 * play() gathers lines from a new Monkey, so a test depends on the seed and the scene alone.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nodes/Button.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "hosts/desktop/InputScript.h"
#include "hosts/desktop/Monkey.h"

namespace {

// The position is a corner, not the centre: a box at (100, 100) of 50 by 40 has its centre at 100
// + 50/2 = 125 and 100 + 40/2 = 120.
eng::NodePtr box(float x, float y, float w, float h) {
    auto n = eng::Node::create();
    n->setPosition(x, y);
    n->setContentSize({w, h});
    return n;
}

// A screen with one of each thing a finger should or should not aim at.
eng::NodePtr screen() {
    auto root = box(0, 0, 960, 640);
    root->addChild(box(0, 0, 960, 640));      // backdrop
    root->addChild(box(100, 100, 50, 40));    // aimed at: centre (125, 120)
    root->addChild(box(300, 300, 2, 2));      // too small
    root->addChild(box(2000, 100, 50, 50));   // off the screen
    auto hidden = box(500, 500, 40, 40);
    hidden->setVisible(false);
    // The child's own visible flag stays on, so it is left out only if its parent's flag is taken
    // into account.
    hidden->addChild(box(0, 0, 20, 20));      // below a hidden node
    root->addChild(hidden);
    auto clear = box(600, 100, 40, 40);
    clear->setOpacity(0);
    root->addChild(clear);
    auto parent = box(700, 400, 100, 100);    // aimed at: centre (750, 450)
    // A child's place counts from its parent's corner: 700 + 10 + 20/2 = 720 and 400 + 10 + 20/2 =
    // 420.
    parent->addChild(box(10, 10, 20, 20));    // aimed at: centre (720, 420)
    root->addChild(parent);
    return root;
}

std::vector<std::string> play(std::uint64_t seed, const eng::Node* scene, int lines) {
    Monkey m(seed);
    std::vector<std::string> out;
    for (int i = 0; i < lines; ++i) out.push_back(m.next(scene));
    return out;
}

}  // namespace

TEST(MonkeyTest, AimsOnlyAtWhatAFingerCanSeeAndHit) {
    auto root = screen();
    const std::vector<eng::Vec2> aims = Monkey::targets(root.get());
    std::set<std::pair<float, float>> got;
    for (auto p : aims) got.insert({p.x, p.y});
    // Compared as sets, so the order of the aims does not matter. The halves here are whole
    // numbers, which floats hold exactly.
    const std::set<std::pair<float, float>> want = {{125, 120}, {750, 450}, {720, 420}};
    EXPECT_EQ(got, want);
}

TEST(MonkeyTest, TheSameSeedWritesTheSameLinesAndAnotherSeedOthers) {
    auto root = screen();
    EXPECT_EQ(play(7, root.get(), 500), play(7, root.get(), 500));
    EXPECT_NE(play(7, root.get(), 500), play(8, root.get(), 500));
}

TEST(MonkeyTest, EveryLineReadsAsAScriptCommandAndEveryGestureComes) {
    auto root = screen();
    std::set<std::string> verbs;
    // The second pass has no scene, so nothing to aim at, and its lines must parse all the same.
    // Verbs of both passes go into one set.
    for (const eng::Node* scene : {static_cast<const eng::Node*>(root.get()), static_cast<const eng::Node*>(nullptr)}) {
        for (const std::string& line : play(3, scene, 5000)) {
            InputScript s;
            std::string error;
            ASSERT_TRUE(InputScript::parse(line, "monkey", s, error)) << line << ": " << error;
            ASSERT_EQ(s.commands().size(), 1u) << line;
            verbs.insert(std::string(s.commands()[0].name()));
        }
    }
    // Equality works both ways: a verb that never came fails the test, and so does one not listed
    // here.
    EXPECT_EQ(verbs, (std::set<std::string>{"tap", "down", "move", "up", "wait", "key", "finger", "background",
                                            "foreground", "low-memory", "device-reset", "display"}));
}

TEST(MonkeyTest, EveryDownIsLiftedBeforeTheNextOne) {
    auto root = screen();
    bool down = false, away = false;
    std::set<std::string> fingers;  // a phone's, by id
    for (const std::string& line : play(11, root.get(), 5000)) {
        const std::string verb = line.substr(0, line.find(' '));
        // Away and back in one gesture: the app is never left in the background.
        if (verb == "background") {
            EXPECT_FALSE(away);
            EXPECT_FALSE(down) << "away while a finger is down";
            away = true;
        } else if (verb == "foreground") {
            EXPECT_TRUE(away);
            away = false;
        } else if (verb == "finger") {
            std::istringstream words(line);
            std::string word, phase, id;
            words >> word >> phase >> id;
            if (phase == "down") {
                // insert() says false for an id already in the set, so a finger pressed twice
                // without a lift fails.
                EXPECT_TRUE(fingers.insert(id).second) << line;
            } else if (phase == "move") {
                EXPECT_TRUE(fingers.count(id)) << line;
            } else {
                // Any phase other than down and move counts as the lift, and erase() gives 1 only
                // for a finger that was down.
                EXPECT_EQ(fingers.erase(id), 1u) << line;
            }
            EXPECT_FALSE(down) << line << " while the mouse's finger is down";
        }
        // A wait may come between the steps of a phone's gesture; any other verb needs all its
        // fingers lifted first.
        if (verb != "finger" && verb != "wait") {
            EXPECT_TRUE(fingers.empty()) << line << " while a phone's finger is down";
        }
        if (verb == "down") {
            EXPECT_FALSE(down) << "a second finger";
            down = true;
        } else if (verb == "up") {
            EXPECT_TRUE(down);
            down = false;
        } else if (verb == "move") {
            EXPECT_TRUE(down);
        } else if (verb == "tap" || verb == "key") {
            EXPECT_FALSE(down) << line << " while a finger is down";
        }
    }
    EXPECT_FALSE(away);
}
