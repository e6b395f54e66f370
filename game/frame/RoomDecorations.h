#pragma once
// The room around the girl in chapters 4 to 7: five curtains, three vases and a
// pigeon, each running its own looping timeline for the whole scene, and the pigeon
// also flying 150 points to the left over 5 s and jumping back, for ever.
#include <array>

#include "engine/nodes/Node.h"

class RoomDecorations {
public:
    struct Decoration {
        const char* node;  ///< child of the scene root
        const char* file;  ///< its timeline (curtains 1, 4 and 5 share a file, each with its own timeline)
        const char* anim;  ///< played looping
    };
    static constexpr std::array<Decoration, 9> kDecorations = {{
        {"curtain1", "curtain1.csb", "anim1"},
        {"curtain2", "curtain2.csb", "anim"},
        {"curtain3", "curtain3.csb", "anim"},
        {"curtain4", "curtain1.csb", "anim1"},
        {"curtain5", "curtain1.csb", "anim1"},
        {"vace1", "vace1.csb", "anim"},
        {"vace2", "vace2.csb", "anim"},
        {"vace3", "vace3.csb", "anim"},
        {"pigeon", "pigeon.csb", "fly"},
    }};
    static constexpr float kPigeonFlight = 150;   ///< points to the left
    static constexpr double kPigeonSeconds = 5;

    /// Looks the decorations up below `root` and starts them; each node owns what it runs.
    static void start(eng::Node* root);
};
