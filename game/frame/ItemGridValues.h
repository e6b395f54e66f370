#pragma once
// What the makeup and the dress-up chapters put in the item grid: six categories
// (three for each girl) with the path prefix of their pictures and the sprite on the
// girl's skeleton that shows the chosen item, the two categories that dress a second
// sprite as well, and everything else in which the two chapters differ. The grid
// itself (ItemGrid) is the same for both.
#include <array>
#include <optional>

#include "engine/base/Geometry.h"

/// Where a girl goes when a swap brings one of them to the front (in 0.5 s).
struct GirlPlace {
    eng::Vec2 position;
    std::optional<float> scale;  ///< the dress-up girls keep their size
};

/// One swap button: the girl it brings to the front and how the stage follows.
struct GirlSwap {
    const char* button;      ///< child of the root, runs its own timeline ("<button>.csb")
    const char* girl1Anim;   ///< looped by girl 1 after the swap
    const char* girl2Anim;   ///< looped by girl 2 after the swap
    const char* rootAnim;    ///< looped by the root: it shows that girl's category buttons
    GirlPlace girl1;
    GirlPlace girl2;
};

/// A category: the grid thumbnails are prefix + "grid/<n>.png", the item put on the
/// girl is prefix + "<n>.png". Categories 0-2 dress girl 1, 3-5 girl 2.
struct GridCategory {
    const char* prefix;
    const char* target;  ///< bone path below the girl, '/' between the names
};

/// A second sprite that takes the same item number from its own prefix.
struct SecondTarget {
    int category;
    const char* prefix;
    const char* target;
};

struct ItemGridValues {
    int scene;
    std::array<GridCategory, 6> categories;
    std::array<SecondTarget, 2> seconds;
    const char* girl1AnimAtStart;
    const char* girl2AnimAtStart;
    /// Chapter 8 puts its swap buttons here; chapter 9 leaves them where the file has them.
    std::optional<std::array<eng::Vec2, 2>> swapButtonsAt;
    std::array<eng::Vec2, 3> slots;  ///< in the grid's space, top to bottom
    const char* startVoice;
    const char* itemVoicePrefix;  ///< + "<n>.mp3", found through the sounds search path
    std::array<GirlSwap, 2> swaps;  ///< replaceBtn1 (girl 1 in front), replaceBtn2 (girl 2)
};

inline constexpr int kGridCategories = 6;
inline constexpr int kGridPages = 2;
inline constexpr int kGridSlots = 3;
inline constexpr int kRoomVoices = 7;          ///< "sounds/decorate-room/speaking/0.mp3" … "6.mp3"
inline constexpr double kRoomVoiceEvery = 7;   ///< seconds between two of them
inline constexpr double kSwapTime = 0.5;       ///< the girls change places, the buttons stay locked

// Chapter 8, makeup: lips (two layers), blush and coloured lenses.
inline constexpr ItemGridValues kMakeupGrid = {
    .scene = 8,
    .categories = {{
        {"makeUp/girl1/lips/", "mainBone/headBone/lip1"},
        {"makeUp/girl1/blush/", "mainBone/headBone/blush"},
        {"makeUp/girl1/lenz/", "mainBone/headBone/lenzBone/lenz"},
        {"makeUp/girl2/lips/", "mainBone/headBone/lip1"},
        {"makeUp/girl2/blush/", "mainBone/headBone/blush"},
        {"makeUp/girl2/lenz/", "mainBone/headBone/lenzBone/lenz"},
    }},
    .seconds = {{
        {0, "makeUp/girl1/lips/lips2/", "mainBone/headBone/lip2"},
        {3, "makeUp/girl2/lips/lips2/", "mainBone/headBone/lip2"},
    }},
    .girl1AnimAtStart = "anim1",
    .girl2AnimAtStart = "anim",
    .swapButtonsAt = std::array<eng::Vec2, 2>{{{752.37f, 476.36f}, {762.39f, 349.4f}}},
    .slots = {{{97, 319}, {97, 213}, {97, 108}}},
    .startVoice = "sounds/makeup/speaking/start.mp3",
    .itemVoicePrefix = "makeup/speaking/",
    .swaps = {{
        {"replaceBtn1", "anim1", "smile", "btn1Anim",
         {{439.27f, 65.58f}, 0.55f}, {{159.59f, 293.37f}, 0.35f}},
        {"replaceBtn2", "lipStick", "anim", "btn2Anim",
         {{150, 256.26f}, 0.32f}, {{415.58f, 100.43f}, 0.64f}},
    }},
};

// Chapter 9, dress-up: dresses, shoes (left and right) and necklaces.
inline constexpr ItemGridValues kDressUpGrid = {
    .scene = 9,
    .categories = {{
        {"dress/girl1/dress/", "mainBone/lowerBone/dress"},
        {"dress/girl1/shoe1/", "mainBone/lowerBone/leftLeg1Bone/leftLeg2Bone/leftShoe"},
        {"dress/girl1/necklace/", "mainBone/headBone/necklace"},
        {"dress/girl2/dress/", "mainBone/dress1Bone/dress"},
        {"dress/girl2/shoe1/", "mainBone/leftLeg1Bone/leftLeg2Bone/leftLeg3Bone/leftShoe"},
        {"dress/girl2/necklace/", "mainBone/headBone/necklace"},
    }},
    .seconds = {{
        {1, "dress/girl1/shoe2/", "mainBone/lowerBone/rightLeg1Bone/rightLeg2Bone/rightShoe"},
        {4, "dress/girl2/shoe2/", "mainBone/rightLeg1Bone/rightLeg2Bone/rightLeg3Bone/rightShoe"},
    }},
    .girl1AnimAtStart = "lipStick",
    .girl2AnimAtStart = "smile",
    .swapButtonsAt = std::nullopt,
    .slots = {{{96.79f, 317.64f}, {96.37f, 200.58f}, {96.52f, 112.94f}}},
    .startVoice = "sounds/dress-up/speaking/start.mp3",
    .itemVoicePrefix = "dress-up/speaking/",
    .swaps = {{
        {"replaceBtn1", "lipStick", "smile", "btn1Anim",
         {{482.92f, 325.76f}, std::nullopt}, {{-250, 325.76f}, std::nullopt}},
        {"replaceBtn2", "lipStick", "smile", "btn2Anim",
         {{-250, 348}, std::nullopt}, {{488.59f, 348.37f}, std::nullopt}},
    }},
};
