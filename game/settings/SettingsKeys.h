/*
 * Gives the names under which settings are stored, and a constant table of start values. Screens
 * pass these constants to the settings store, so a name is spelled in one place. Policy::init
 * walks launchBlock in order and picks the bool or the int setter by the type each entry holds.
 */
#pragma once
// Every key of the settings store, written exactly as the Android side reads them,
// and the launch block the consent scene writes on every start.
#include <array>
#include <cstdint>
#include <variant>

namespace key {

inline constexpr const char* touchState = "touchState";
inline constexpr const char* soundState = "soundState";
inline constexpr const char* effectState = "effectState";
inline constexpr const char* scaleY = "scaleY";
inline constexpr const char* adData = "adData";
// Starts each launch as false and becomes true when the main menu is created.
inline constexpr const char* bannerAllowed = "bannerAllowed";
inline constexpr const char* useCase = "useCase";
inline constexpr const char* load = "load";
inline constexpr const char* show = "show";
inline constexpr const char* totalCoins = "totalCoins";
inline constexpr const char* currentLevel = "currentLevel";
inline constexpr const char* firstStart = "firstStart";
inline constexpr const char* isAdLoaded = "isAdLoaded";
inline constexpr const char* isHandAppear = "isHandAppear";
// The spelling is the stored name itself: correcting it would address a different entry and lose
// what is kept under this one. Splash::init sets this key and the four after it to the text
// "NULL".
inline constexpr const char* rulesMetaResponce = "rulesMetaResponce";
inline constexpr const char* rulesExitMetaResponce = "rulesExitMetaResponce";
inline constexpr const char* exitImagePath = "exitImagePath";
inline constexpr const char* adImagePath = "adImagePath";
inline constexpr const char* newImagePath = "newImagePath";
// Splash::init sets this to true and the three completion marks below to false before it starts
// the downloads.
inline constexpr const char* laodingImages = "laodingImages";
inline constexpr const char* downloadAdImageComplete = "downloadAdImageComplete";
inline constexpr const char* downloadExitImageComplete = "downloadExitImageComplete";
inline constexpr const char* downloadThumbImageComplete = "downloadThumbImageComplete";
inline constexpr const char* currScene = "currScene";
// True from the main menu's entry until it leaves for the map.
inline constexpr const char* isOnMain = "isOnMain";
inline constexpr const char* isAdShowing = "isAdShowing";
inline constexpr const char* isOnLoading = "isOnLoading";
inline constexpr const char* colorVal = "colorVal";
inline constexpr const char* styleVal = "styleVal";

/// "scene_0" … "scene_9": chapter unlock marks kept for the Android side.
inline constexpr std::array<const char*, 10> sceneMark = {"scene_0", "scene_1", "scene_2", "scene_3", "scene_4",
                                                          "scene_5", "scene_6", "scene_7", "scene_8", "scene_9"};

// One row of the launch block. The array's size is written out, so it has to change with the rows:
// one row too many does not compile, and one too few leaves a last entry with a null key.
struct Launch {
    const char* key;
    // The literal's type picks the setter: {soundState, true} is stored as a bool and {totalCoins,
    // 20} as an int. Writing 1 for a flag would store it as a number.
    std::variant<bool, int> value;
};

/// Written by the consent scene, in this order, on every launch.
inline constexpr std::array<Launch, 22> launchBlock = {{
    {scaleY, false},        {adData, 0},           {totalCoins, 20},      {currentLevel, 0},
    {soundState, true},     {effectState, true},   {firstStart, true},    {touchState, true},
    {bannerAllowed, false}, {sceneMark[0], true},  {sceneMark[1], true},  {sceneMark[2], true},
    {sceneMark[3], false},  {sceneMark[4], false}, {sceneMark[5], false}, {sceneMark[6], false},
    {sceneMark[7], false},  {sceneMark[8], false}, {sceneMark[9], false}, {useCase, 2},
    {load, 5},              {show, 1},
}};

}  // namespace key
