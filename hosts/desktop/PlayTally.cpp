#include "hosts/desktop/PlayTally.h"

#include "engine/base/Trace.h"
#include "hosts/desktop/FailureWatch.h"

namespace {

// What shows that a panel opened: an event of this type whose fields hold these
// values (an empty second field is not asked for).
struct PanelMark {
    const char* panel;
    const char* type;
    const char* field1;
    const char* value1;
    const char* field2;
    const char* value2;
};
constexpr PanelMark kPanelMarks[] = {
    // Both exit panels slide the same dialog in.
    {"quit-dialog", "timeline", "anim", "exitIn", "", ""},
    {"level-up", "timeline", "file", "levelUpMenu.csb", "anim", "enter"},
    {"snapshot", "entered", "name", "GamePlaySceneSnapShot", "", ""},
    // The main menu's popup for one promoted app, which comes in only once the
    // promotion feed has been fetched and its picture is on disk.
    {"promotion-popup", "timeline", "file", "mainAd.csb", "anim", "adIncoming"},
};

constexpr double kMinute = 60;

}  // namespace

PlayTally::PlayTally() {
    for (const PanelMark& m : kPanelMarks) panels_.push_back({m.panel, 0});
}

std::vector<std::string> PlayTally::panelNames() {
    std::vector<std::string> out;
    for (const PanelMark& m : kPanelMarks) out.emplace_back(m.panel);
    return out;
}

void PlayTally::leaveScreen(double now) {
    if (onScreen_ >= 0) screens_[static_cast<std::size_t>(onScreen_)].seconds += now - since_;
    onScreen_ = -1;
}

void PlayTally::see(const eng::TraceEvent& e) {
    if (e.type == "entered") {
        leaveScreen(e.t);
        const std::string name = e.text("name");
        std::size_t i = 0;
        while (i < screens_.size() && screens_[i].name != name) ++i;
        if (i == screens_.size()) screens_.push_back({name, 0, 0});
        ++screens_[i].entries;
        onScreen_ = static_cast<int>(i);
        since_ = e.t;
    } else if (e.type == "relaunch") {
        leaveScreen(e.t);
        ++relaunches_;
    }
    for (std::size_t i = 0; i < std::size(kPanelMarks); ++i) {
        const PanelMark& m = kPanelMarks[i];
        if (e.type != m.type || e.text(m.field1) != m.value1) continue;
        if (*m.field2 && e.text(m.field2) != m.value2) continue;
        ++panels_[i].times;
    }
}

void PlayTally::frame(double now, std::FILE* out) {
    if (now < (minute_ + 1) * kMinute - 1e-9) return;
    ++minute_;
    std::fprintf(out, "memory: minute %d: %lld KiB\n", minute_,
                 static_cast<long long>(FailureWatch::residentBytes() >> 10));
}

void PlayTally::write(double now, std::FILE* out) {
    leaveScreen(now);
    std::fprintf(out, "relaunches: %d\n", relaunches_);
    for (const Screen& s : screens_) std::fprintf(out, "screen: %s %d %.3f\n", s.name.c_str(), s.entries, s.seconds);
    for (const Panel& p : panels_) std::fprintf(out, "panel: %s %d\n", p.name, p.times);
}
