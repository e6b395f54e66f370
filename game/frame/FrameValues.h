#pragma once
// What differs from one story scene to the next in the frame they share: physics,
// where the HUD buttons sit, the chapter number written to "currScene", and whether
// the next button speaks and the capture button answers.
#include <array>

#include "engine/base/Geometry.h"

struct FrameValues {
    int scene;
    bool physics;
    eng::Vec2 home;
    bool hasNext;
    eng::Vec2 next;
    bool hasCapture;  ///< shown and answered (scenes 1-4 create the sprite but never show it)
    eng::Vec2 capture;
    eng::Vec2 sound;
    int currScene;
    bool nextPlaysSelection;
};

inline constexpr std::array<FrameValues, 10> kFrameValues = {{
    {1, true, {185, 97}, true, {185, 161}, false, {}, {185, 28}, 1, true},
    {2, true, {920, 97}, true, {920, 161}, false, {}, {920, 28}, 2, false},
    {3, true, {920, 77}, true, {920, 131}, false, {}, {920, 26}, 3, false},
    {4, true, {920, 280}, true, {920, 340}, false, {}, {920, 220}, 4, true},
    {5, true, {920, 280}, true, {920, 340}, true, {920, 400}, {920, 220}, 5, false},
    {6, true, {920, 280}, true, {920, 340}, true, {920, 400}, {920, 220}, 6, false},
    {7, true, {920, 97}, true, {920, 161}, true, {920, 220}, {920, 28}, 7, false},
    {8, false, {920, 340}, true, {920, 280}, true, {920, 400}, {920, 220}, 8, true},
    {9, false, {860, 28}, true, {920, 97}, true, {800, 28}, {920, 28}, 9, true},
    {10, true, {920, 97}, false, {}, true, {920, 161}, {920, 28}, 0, false},
}};

/// The row of story scene n (1 … 10).
inline constexpr const FrameValues& frameValues(int scene) { return kFrameValues[scene - 1]; }
