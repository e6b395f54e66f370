#pragma once
// What differs from one story scene to the next in the frame they share: physics,
// where the HUD buttons sit, the chapter number written to "currScene", whether the
// next button speaks and the capture button answers, and how the chapter ends and
// leaves. Each chapter's row is part of the chapter list (ChapterList).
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
    /// Ends with the level-up popup (the story chapters).
    bool levelUpEndsIt;
    /// Free play: no physics, no entering step (everything is in place once made), no
    /// sparkle, no touch gate on home, next or capture, next tested before home, and a
    /// plain change of scene instead of the interstitial.
    bool freePlay;
    /// Home stops the chapter's own music and starts the menus' again.
    bool homeRestartsMusic;
    /// The capture is the chapter's last step: the snapshot screen follows, and its
    /// replay starts this chapter again.
    bool captureEndsIt;
};
