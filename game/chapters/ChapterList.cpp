/*
 * Keeps the chapters in one constant table and answers lookups by chapter number from it. A row
 * joins a chapter's number, layer class name and scene factory with its frame values: button
 * positions and the flags that tell how it plays and ends. Exactly one of levelUpEndsIt, freePlay
 * and captureEndsIt is true in each row, and a button whose has-flag is false has an empty
 * position. The scene factory walks the whole list, while chapter and frameValues turn a number
 * straight into an index, which is why the order of the rows is checked at compile time.
 */
#include "game/chapters/ChapterList.h"

#include <array>

#include "game/chapters/GamePlaySceneEight.h"
#include "game/chapters/GamePlaySceneFifth.h"
#include "game/chapters/GamePlaySceneFirst.h"
#include "game/chapters/GamePlaySceneFourth.h"
#include "game/chapters/GamePlaySceneNinth.h"
#include "game/chapters/GamePlaySceneSecond.h"
#include "game/chapters/GamePlaySceneSeventh.h"
#include "game/chapters/GamePlaySceneSixth.h"
#include "game/chapters/GamePlaySceneTenth.h"
#include "game/chapters/GamePlaySceneThird.h"

namespace {

// The HUD of the first chapters sits on the left (1) or in a short column on the
// right (2, 3); the spa-room chapters have a taller column; free play puts next
// above home. The story chapters 1-7 end with the level-up popup; chapter 10 ends
// with its capture, and its home brings the menus' music back.
constexpr std::array<ChapterRow, 10> kChapters = {{
    {1, "GamePlaySceneFirst", &GamePlaySceneFirst::createScene, "Button_0",
     {.scene = 1, .physics = true, .home = {185, 97}, .hasNext = true, .next = {185, 161},
      .hasCapture = false, .capture = {}, .sound = {185, 28}, .currScene = 1, .nextPlaysSelection = true,
      .levelUpEndsIt = true, .freePlay = false, .homeRestartsMusic = false, .captureEndsIt = false}},
    {2, "GamePlaySceneSecond", &GamePlaySceneSecond::createScene, "Button_1",
     {.scene = 2, .physics = true, .home = {920, 97}, .hasNext = true, .next = {920, 161},
      .hasCapture = false, .capture = {}, .sound = {920, 28}, .currScene = 2, .nextPlaysSelection = false,
      .levelUpEndsIt = true, .freePlay = false, .homeRestartsMusic = false, .captureEndsIt = false}},
    {3, "GamePlaySceneThird", &GamePlaySceneThird::createScene, "Button_2",
     {.scene = 3, .physics = true, .home = {920, 77}, .hasNext = true, .next = {920, 131},
      .hasCapture = false, .capture = {}, .sound = {920, 26}, .currScene = 3, .nextPlaysSelection = false,
      .levelUpEndsIt = true, .freePlay = false, .homeRestartsMusic = false, .captureEndsIt = false}},
    {4, "GamePlaySceneFourth", &GamePlaySceneFourth::createScene, "Button_3",
     {.scene = 4, .physics = true, .home = {920, 280}, .hasNext = true, .next = {920, 340},
      .hasCapture = false, .capture = {}, .sound = {920, 220}, .currScene = 4, .nextPlaysSelection = true,
      .levelUpEndsIt = true, .freePlay = false, .homeRestartsMusic = false, .captureEndsIt = false}},
    {5, "GamePlaySceneFifth", &GamePlaySceneFifth::createScene, "Button_4",
     {.scene = 5, .physics = true, .home = {920, 280}, .hasNext = true, .next = {920, 340},
      .hasCapture = true, .capture = {920, 400}, .sound = {920, 220}, .currScene = 5, .nextPlaysSelection = false,
      .levelUpEndsIt = true, .freePlay = false, .homeRestartsMusic = false, .captureEndsIt = false}},
    {6, "GamePlaySceneSixth", &GamePlaySceneSixth::createScene, "Button_5",
     {.scene = 6, .physics = true, .home = {920, 280}, .hasNext = true, .next = {920, 340},
      .hasCapture = true, .capture = {920, 400}, .sound = {920, 220}, .currScene = 6, .nextPlaysSelection = false,
      .levelUpEndsIt = true, .freePlay = false, .homeRestartsMusic = false, .captureEndsIt = false}},
    {7, "GamePlaySceneSeventh", &GamePlaySceneSeventh::createScene, "Button_6",
     {.scene = 7, .physics = true, .home = {920, 97}, .hasNext = true, .next = {920, 161},
      .hasCapture = true, .capture = {920, 220}, .sound = {920, 28}, .currScene = 7, .nextPlaysSelection = false,
      .levelUpEndsIt = true, .freePlay = false, .homeRestartsMusic = false, .captureEndsIt = false}},
    {8, "GamePlaySceneEight", &GamePlaySceneEight::createScene, "Button_7",
     {.scene = 8, .physics = false, .home = {920, 340}, .hasNext = true, .next = {920, 280},
      .hasCapture = true, .capture = {920, 400}, .sound = {920, 220}, .currScene = 8, .nextPlaysSelection = true,
      .levelUpEndsIt = false, .freePlay = true, .homeRestartsMusic = false, .captureEndsIt = false}},
    {9, "GamePlaySceneNinth", &GamePlaySceneNinth::createScene, "Button_8",
     {.scene = 9, .physics = false, .home = {860, 28}, .hasNext = true, .next = {920, 97},
      .hasCapture = true, .capture = {800, 28}, .sound = {920, 28}, .currScene = 9, .nextPlaysSelection = true,
      .levelUpEndsIt = false, .freePlay = true, .homeRestartsMusic = false, .captureEndsIt = false}},
    {10, "GamePlaySceneTenth", &GamePlaySceneTenth::createScene, "Button_9",
     {.scene = 10, .physics = true, .home = {920, 97}, .hasNext = false, .next = {},
      .hasCapture = true, .capture = {920, 161}, .sound = {920, 28}, .currScene = 0, .nextPlaysSelection = false,
      .levelUpEndsIt = false, .freePlay = false, .homeRestartsMusic = true, .captureEndsIt = true}},
}};

// Row n - 1 is chapter n: the lookups below count on it.
constexpr bool numberedInOrder() {
    // Both number and frame.scene must equal the row's index plus 1: with chapters 3 and 4
    // swapped, the row at index 2 would hold 4 where 3 is due, and the check returns false.
    // currScene is not compared, since chapter 10 has 0 there.
    for (std::size_t i = 0; i < kChapters.size(); ++i)
        if (kChapters[i].number != static_cast<int>(i) + 1 || kChapters[i].frame.scene != kChapters[i].number)
            return false;
    return true;
}
// A misplaced or misnumbered row stops the build here instead of opening the wrong chapter at run
// time. A new chapter goes at the end with the next number, and the array size of 10 must grow
// with it.
static_assert(numberedInOrder(), "the chapter list holds chapters 1, 2, 3 … in order");

}  // namespace

// The span looks into the static table and copies no rows, so it stays valid as long as the
// program runs.
std::span<const ChapterRow> chapterList() { return kChapters; }

const ChapterRow* chapter(int n) {
    // The range is tested before the subtraction: 1 gives the first row and 10 the last, while 0
    // and 11 give nullptr, which the caller must check for.
    if (n < 1 || n > static_cast<int>(kChapters.size())) return nullptr;
    return &kChapters[n - 1];
}

// Needs n from 1 to 10. A reference cannot say that a chapter does not exist, so a number that may
// be out of range goes through chapter first.
const FrameValues& frameValues(int n) { return kChapters[n - 1].frame; }
