#pragma once
// The girl of chapters 4 to 6 between the steps: her skeleton's timeline plays a few
// idle beats over and over, run by the layer for the whole scene, and after each step
// she smiles. The chapters differ by data: which node and file, which beats, and the
// rest at the end of a cycle.
#include <vector>

#include "engine/actions/Timeline.h"
#include "engine/nodes/Node.h"

class GirlIdle {
public:
    struct Beat {
        double wait;       ///< after the beat before
        const char* anim;  ///< played once
    };
    struct Cycle {
        const char* node;  ///< child of the scene root
        const char* file;  ///< the skeleton's timeline
        std::vector<Beat> beats;
        double rest;       ///< after the last beat, before the cycle starts again
    };

    /// Chapters 4 and 5: a cycle of 7.5 s.
    static inline const Cycle kFrontGirl = {
        "girls", "girl1SkeletonScene4.csb", {{0.5, "anim1"}, {1, "curlyAnim"}, {2, "breath"}, {2, "bubble"}}, 2};
    /// Chapter 6: a cycle of 3.5 s.
    static inline const Cycle kBackGirl = {"girl", "girl2Skeleton.csb", {{0.5, "anim"}, {2, "dance"}}, 1};

    /// Looks the girl up below `root`, runs her timeline on her and has `runner` (the
    /// layer) play the cycle for ever.
    void start(eng::Node* runner, eng::Node* root, const Cycle& cycle);
    /// "The girl smiles": her timeline stops, then plays "smile" once.
    void smile();

    eng::Node* girl = nullptr;
    eng::TimelinePtr timeline;
};
