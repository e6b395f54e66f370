#pragma once
// A timeline from a scene-description file: named animations, each a frame range
// with keyframe tracks that address nodes by name below the node the timeline runs
// on. It is an action: run it on a node, then play an animation once or looping, or
// pause it at a frame. Frames run at the file's rate (60 a second unless it says).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/nodes/Node.h"

namespace eng {

struct Keyframe {
    double frame = 0;
    float v[3] = {0, 0, 0};
    std::string text;  ///< for picture tracks
};

struct Track {
    enum Prop { Position, Scale, Rotation, Opacity, Visible, Color, Picture };
    std::string node;  ///< "" is the node the timeline runs on
    Prop prop = Position;
    std::vector<Keyframe> keys;  ///< ascending frames
};

struct Animation {
    std::string name;
    double from = 0, to = 0;
    std::vector<Track> tracks;
};

struct TimelineData {
    std::string file;
    double fps = 60;
    std::vector<Animation> animations;
    const Animation* find(const std::string& name) const;
};

class Timeline : public Action {
public:
    explicit Timeline(std::shared_ptr<const TimelineData> data);

    /// Plays the animation from its first frame ("timeline" in the trace); a name the
    /// file does not have is recorded as "missing" and changes nothing. A timeline
    /// ended by its node's stopAllActions() plays nothing until it is run again: a
    /// "missing" event of kind "timeline" and a log line say so.
    void play(const std::string& name, bool loop);
    /// Shows the frame and stops ("timeline-pause" in the trace).
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    double currentFrame() const { return frame_; }
    const std::string& currentAnimation() const { return anim_ ? anim_->name : empty_; }
    const std::string& file() const { return data_->file; }
    const TimelineData& data() const { return *data_; }

    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return false; }
    double duration() const override { return kForever; }
    void cancel() override;
    std::shared_ptr<Action> clone() const override;

private:
    /// Applies the animation's tracks at the frame; `bound` (one entry a track of the
    /// animation playing) holds the nodes found for them on earlier frames.
    void apply(const Animation& a, double frame, bool bound);
    Node* resolve(const std::string& name);
    /// Forgets the nodes found for the tracks: `tracks` entries, none looked for yet.
    void rebind(std::size_t tracks);
    /// Looks again, in one walk of the tree below the target, for the nodes of the
    /// playing animation's tracks that were not found, once the tree has changed.
    void findMissing(const Animation& a);

    std::shared_ptr<const TimelineData> data_;
    const Animation* anim_ = nullptr;
    double frame_ = 0;
    bool playing_ = false, loop_ = false;
    std::map<std::string, NodeHandle<Node>> nodes_;
    // The playing animation's node for each of its tracks, so a frame looks up no
    // names: the raw pointer is used only while the handle says the node lives.
    struct Bound {
        Node* node = nullptr;
        NodeHandle<Node> handle;
        bool missing = false;  ///< looked for and not found
    };
    std::vector<Bound> bound_;
    // A node that is not there is not looked for again every frame (a search of the
    // whole tree each): only when the tree below the target has changed since.
    std::size_t missing_ = 0;          ///< entries of bound_ looked for and not found
    std::uint64_t lookedAt_ = 0;       ///< the target's namesVersion() when they were
    std::unordered_map<std::string_view, Node*> wanted_;  ///< kept for findMissing's walks
    std::map<std::string, bool> reported_;
    inline static const std::string empty_;
};

using TimelinePtr = std::shared_ptr<Timeline>;

}  // namespace eng
