#pragma once
// What the front hair design (chapter 5) and the back hair (chapter 6) put on the
// thirteen steps they share: the nodes each step works on, the sounds and speech,
// and the few places where one of them does a step its own way. The steps themselves
// (HairDesign) are the same for both.
#include <vector>

#include "game/frame/DesignGrid.h"
#include "game/frame/GirlIdle.h"
#include "game/frame/HairRollers.h"

/// A layer the comb fades: below the head, or (long hair) below the girl's "mainBone".
struct FadingHair {
    const char* name;
    bool belowBody = false;
};

struct HairDesignValues {
    int scene;                     ///< and the level of the popup at the end
    const GirlIdle::Cycle* girl;
    /// The head layers sit below the girl's "mainBone"/"headBone" (chapter 5) or are
    /// children of the scene root (chapter 6).
    bool layersOnHead;

    // -- the intro
    const char* startVoice;
    /// The story popup comes down with this voice, then the hand shower is ready;
    /// without one the hand shower is pointed out at once and answers a second later.
    const char* storyPopupVoice;

    // -- step 1, the hand shower
    const char* drops;

    // -- step 2, the brush
    std::vector<const char*> roughHair;  ///< the first is watched
    const char* brushPickUpSound;        ///< before the pause (nullptr: none)
    const char* brushPickUpVoice;        ///< after the hint hand shows (nullptr: none)
    const char* brushSound;
    /// The rubbing sound of the brush and the gel is tested before a move is counted,
    /// so the first move sounds at once (chapter 6), or after (chapter 5: the 30th).
    bool rubSoundBeforeCount;

    // -- step 3, the dropper
    const char* dropperVoice;  ///< before it works (nullptr: none)
    const char* dropperSound;

    // -- step 4, the gel hand
    const char* gel;
    const char* gelDoneVoice;  ///< (nullptr: none)

    // -- step 5, the dryer
    std::vector<const char*> blownLeft;
    std::vector<const char*> blownRight;
    const char* dryerSound;
    const char* magazineReadySound;  ///< as the magazine is pointed out (nullptr: none)

    // -- step 6, the magazine, and steps 7-8, the design grid and the comb
    const char* magazineVoice;  ///< before the grid comes (nullptr: none)
    const char* magazineSound;  ///< after (nullptr: none)
    const DesignGrid::Look* design;
    std::vector<const char*> designs;  ///< on the head
    std::vector<FadingHair> fadingHair;
    std::vector<const char*> clearedHair;  ///< on the head

    // -- steps 9-12, the rollers
    HairRollers::Look rollers;
    std::vector<const char*> rollsOnHead;   ///< each placed roller shows its twin here (on the head)
    std::vector<const char*> rollerPieces;  ///< children of the root the rollers leave on her hair

    // -- step 13, the steamer
    const char* steamerSound;
    bool steamerSoundLoops;
    const char* curlsVoice;
    bool curlsVoiceWithSmile;  ///< half a second after the curls come, or with them
};

namespace hair_sfx {
inline constexpr const char* selection = "sounds/selection.mp3";
}  // namespace hair_sfx

// Chapter 5, front hair design: the head layers below her head bone, a story popup,
// speech at the gel, the magazine and the curls.
inline const HairDesignValues kFrontHairDesign = {
    .scene = 5,
    .girl = &GirlIdle::kFrontGirl,
    .layersOnHead = true,
    .startVoice = "sounds/front-hairs-design/speaking/start.mp3",
    .storyPopupVoice = "sounds/popups-sound/hair-style/popup.mp3",
    .drops = "hairDrops",
    .roughHair = {"roughHairs1", "roughHairs2"},
    .brushPickUpSound = hair_sfx::selection,
    .brushPickUpVoice = nullptr,
    .brushSound = "sounds/front-hairs-design/brush_hair.mp3",
    .rubSoundBeforeCount = false,
    .dropperVoice = nullptr,
    .dropperSound = "sounds/front-hairs-design/dropper.mp3",
    .gel = "gel1Mask",
    .gelDoneVoice = "sounds/front-hairs-design/speaking/when-rub-gel.mp3",
    .blownLeft = {"dryerHairLeft"},
    .blownRight = {"dryerHairRight"},
    .dryerSound = "sounds/front-hairs-design/dryer.mp3",
    .magazineReadySound = nullptr,
    .magazineVoice = "sounds/front-hairs-design/speaking/choose-design-of-hairs.mp3",
    .magazineSound = nullptr,
    .design = &DesignGrid::kFrontHair,
    .designs = {"finalHairs1", "finalHairs2", "finalHairs3"},
    .fadingHair = {{"hairs"},
                   {"longHair1Bone", true},
                   {"leftHairBone1"},
                   {"leftHairBone2"},
                   {"leftHairBone3"},
                   {"rollerBone"},
                   {"rightHair1Bone"}},
    .clearedHair = {},
    // The next roller is ready 0.5 s after one is placed.
    .rollers = {.pickUpSound = "sounds/front-hairs-design/drag-rollers.mp3",
                .pickUpSoundLast = false,
                .firstPlacedSound = nullptr,
                .working = {},
                .nextAfter = 0.5},
    .rollsOnHead = {"roll1", "roll2", "roll3", "roll4"},
    .rollerPieces = {},
    .steamerSound = "sounds/front-hairs-design/hair-steamer.mp3",
    .steamerSoundLoops = false,
    .curlsVoice = "sounds/front-hairs-design/speaking/when-curls-appply.mp3",
    .curlsVoiceWithSmile = false,
};

// Chapter 6, back hair: every layer a child of the root, no popup, speech at the
// brush and the dropper, and rollers that work their pieces in for 2.33 s (only the
// first one heard going in).
inline const HairDesignValues kBackHairDesign = {
    .scene = 6,
    .girl = &GirlIdle::kBackGirl,
    .layersOnHead = false,
    .startVoice = "sounds/back-hairs/speaking/start.mp3",
    .storyPopupVoice = nullptr,
    .drops = "waterDrops",
    .roughHair = {"roughHair1", "roughHair2"},
    .brushPickUpSound = nullptr,
    .brushPickUpVoice = "sounds/back-hairs/speaking/combing.mp3",
    .brushSound = "sounds/back-hairs/brush_hair.mp3",
    .rubSoundBeforeCount = true,
    .dropperVoice = "sounds/back-hairs/speaking/gel.mp3",
    .dropperSound = "sounds/back-hairs/dropper.mp3",
    .gel = "gelPaste",
    .gelDoneVoice = nullptr,
    .blownLeft = {"dryerHairLeft1", "dryerHairLeft2"},
    .blownRight = {"dryerHairRight1", "dryerHairRight2"},
    .dryerSound = "sounds/back-hairs/dryer.mp3",
    .magazineReadySound = hair_sfx::selection,
    .magazineVoice = nullptr,
    .magazineSound = hair_sfx::selection,
    .design = &DesignGrid::kBackHair,
    .designs = {"h1", "h2", "h3"},
    .fadingHair = {},
    .clearedHair = {"hair1"},
    .rollers = {.pickUpSound = "sounds/back-hairs/drag-rollers.mp3",
                .pickUpSoundLast = true,
                .firstPlacedSound = "sounds/spa-scene/brush_hair.mp3",
                .working = {"rollerWorking1", "rollerWorking2", "rollerWorking3", "rollerWorking4"},
                .nextAfter = 2.33},
    .rollsOnHead = {},
    .rollerPieces = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
    .steamerSound = "sounds/back-hairs/staitner.mp3",
    .steamerSoundLoops = true,
    .curlsVoice = "sounds/front-hairs-design/speaking/when-curls-appply.mp3",
    .curlsVoiceWithSmile = true,
};
