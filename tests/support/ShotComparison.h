#pragma once
// Compares a screenshot with its reference picture the way a person would see a
// change: both at the reference's reduced size, each softened by a small blur so a
// picture a pixel off or a particle's grain does not count, then pixel by pixel. A
// pixel differs when a colour channel moved by more than `tolerance`; the pictures
// differ when more than `share` of the pixels do. On a difference a picture at the
// shot's size shows where: the shot dimmed to grey with the differing parts in red.
#include <string>

class ShotComparison {
public:
    struct Options {
        int shrink = 4;        ///< references are kept at 1/shrink of the shot's size (small files)
        int blur = 1;          ///< box blur radius in reduced pixels
        int tolerance = 32;    ///< of 255, per channel
        double share = 0.005;  ///< of the pixels (both paths, and ARM's blending, within it)
    };
    struct Result {
        bool same = false;
        double share = 0;  ///< of the pixels that differ
        std::string why;   ///< what differs, or why nothing could be compared
    };

    /// Two shots of one frame drawn by two paths, at full size. Edges may fall a pixel
    /// apart (one path rounds corners to whole pixels, the other does not), so a pixel
    /// differs only when nothing within `radius` of it in the other shot is within
    /// `tolerance`, both ways; the shots differ when more than `share` of the pixels do.
    struct FrameOptions {
        int radius = 1;
        int tolerance = 24;     ///< of 255, per channel
        double share = 0.01;    ///< of the pixels
    };
    static Result compareFrames(const std::string& a, const std::string& b, const std::string& difference,
                                const FrameOptions& options);

    /// `shot` (full size) against `reference` (reduced); writes `difference` when they differ.
    static Result compare(const std::string& reference, const std::string& shot, const std::string& difference,
                          const Options& options);
    /// The same with the default options.
    static Result compare(const std::string& reference, const std::string& shot, const std::string& difference);
    /// The shot reduced to a reference picture at `out`; false with the reason.
    static bool makeReference(const std::string& shot, const std::string& out, int shrink, std::string& why);
};
