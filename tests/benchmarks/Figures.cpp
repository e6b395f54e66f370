/*
 * Keeps named figures in one process-wide list, judges each against its target and prints the
 * outcome. The setters differ in the fields they fill in and all pass through set, so a name has
 * one row. Verdicts are not stored: print works them out from the fields each time, and only a
 * ratio's miss that is beyond its noise and absent from the known misses turns its result false.
 * The two timers at the end do not touch the list; they hand their numbers back to the caller.
 */
#include "Figures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

// Built on first use and kept until the process ends; there is no lock, so figures must be set
// from one thread at a time.
std::vector<Figures::Figure>& Figures::all() {
    static std::vector<Figure> figures;
    return figures;
}

void Figures::set(Figure figure) {
    for (auto& f : all())
        if (f.name == figure.name) {
            // Replacing in place keeps the row where it first stood. The return is needed, since
            // figure has been moved from and must not reach the push_back.
            f = std::move(figure);
            return;
        }
    all().push_back(std::move(figure));
}

void Figures::value(const std::string& name, double value, const std::string& unit, Goal goal, double target) {
    set({name, value, unit, 0, "", goal, target, true, 0, false});
}

// The reference must be above 0: at 0 verdict takes the figure as having none and holds the raw
// value against the target.
void Figures::ratio(const std::string& name, double value, double reference, const std::string& unit,
                    const std::string& referenceName, double target, double noise) {
    set({name, value, unit, reference, referenceName, Goal::AtMost, target, true, noise, false});
}

void Figures::valueBeside(const std::string& name, double value, double reference, const std::string& unit,
                          const std::string& referenceName, Goal goal, double target) {
    set({name, value, unit, reference, referenceName, goal, target, true, 0, true});
}

void Figures::info(const std::string& name, double value, const std::string& unit) {
    set({name, value, unit, 0, "", Goal::AtMost, 0, false, 0, false});
}

namespace {

// Ratios that miss their target today, each with what stands in the way. --check
// reports them and fails on any other miss; a row leaves this table once it is met.
struct KnownMiss {
    const char* name;
    const char* why;
};
constexpr const char* kOutgrowsTheCaches =
    "25,600 of them outgrow the processor's caches, which other work on the machine shares: 0.9-4.6x from run to "
    "run";
// Matched on the whole name, so these must equal the strings BM_PerItem builds; a renamed figure
// would count as a plain miss.
constexpr KnownMiss kKnownMisses[] = {
    {"frame per action at 25,600 (flat)", kOutgrowsTheCaches},
    {"frame per timeline track at 25,600 (flat)", kOutgrowsTheCaches},
    {"frame per particle at 25,600 (flat)", kOutgrowsTheCaches},
    {"frame per child added at 25,600 (flat)", kOutgrowsTheCaches},
};

const KnownMiss* knownMiss(const std::string& name) {
    for (const KnownMiss& k : kKnownMisses)
        if (name == k.name) return &k;
    return nullptr;
}

}  // namespace

// With a target of at most 1.5 and a noise of 0.2 the bound is 1.8: a ratio of 1.4 is Met, 1.7 is
// WithinNoise, and 1.9 is KnownMiss or Missed, depending on the table above.
Figures::Verdict Figures::verdict(const Figure& f) {
    if (!f.judged) return Verdict::Info;
    const bool onRatio = f.reference > 0 && !f.onValue;
    const double judged = onRatio ? f.value / f.reference : f.value;
    const bool atMost = f.goal == Goal::AtMost;
    if (atMost ? judged <= f.target : judged >= f.target) return Verdict::Met;
    if (!onRatio) return Verdict::MissedOnWallTime;
    const double bound = atMost ? f.target * (1 + f.noise) : f.target * (1 - f.noise);
    if (atMost ? judged <= bound : judged >= bound) return Verdict::WithinNoise;
    return knownMiss(f.name) ? Verdict::KnownMiss : Verdict::Missed;
}

// Huge, tiny and negative values take three significant digits (1234567 gives 1.23e+06), while
// 150.4 gives 150 and 1.5 gives 1.50. Zero is kept out of the first branch so that it prints as
// 0.00.
static std::string number(double v) {
    char buf[64];
    if (v != 0 && (v >= 1e6 || v < 0.01))
        std::snprintf(buf, sizeof buf, "%.3g", v);
    else if (v >= 100)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

bool Figures::print() {
    bool passed = true;
    std::printf("\n%-58s %14s %-26s %8s %16s  %s\n", "figure", "value", "reference", "ratio", "target", "");
    std::printf("%s\n", std::string(144, '-').c_str());
    for (const Figure& f : all()) {
        const bool hasRef = f.reference > 0;
        const bool onRatio = hasRef && !f.onValue;
        const double ratio = hasRef ? f.value / f.reference : 0;
        const Verdict v = verdict(f);
        passed = passed && v != Verdict::Missed;
        std::string value = number(f.value) + " " + f.unit;
        std::string ref = hasRef ? number(f.reference) + " " + f.unit + " " + f.referenceName : "";
        std::string target;
        if (f.judged) {
            target = std::string(f.goal == Goal::AtMost ? "<= " : ">= ") + number(f.target) + (onRatio ? "x" : "");
            if (onRatio && f.noise > 0) target += " +" + std::to_string(std::lround(f.noise * 100)) + "%";
        }
        const char* said = "";
        switch (v) {
            case Verdict::Info: said = ""; break;
            case Verdict::Met: said = "met"; break;
            case Verdict::WithinNoise: said = "missed, within its noise"; break;
            case Verdict::Missed: said = "MISSED"; break;
            case Verdict::KnownMiss: said = "missed, known (below)"; break;
            case Verdict::MissedOnWallTime: said = "missed (no reference beside it: printed, not failed)"; break;
        }
        std::printf("%-58s %14s %-26s %8s %16s  %s\n", f.name.c_str(), value.c_str(), ref.c_str(),
                    hasRef ? (number(ratio) + "x").c_str() : "", target.c_str(), said);
    }
    // knownMiss cannot return null here, as verdict gives KnownMiss only for a name it finds.
    for (const Figure& f : all())
        if (verdict(f) == Verdict::KnownMiss) std::printf("known miss: %s: %s\n", f.name.c_str(), knownMiss(f.name)->why);
    return passed;
}

// Averages within a batch, then takes the middle batch, so one interrupted batch does not shift
// the result. Both counts must be at least 1; of an even number of batches the upper middle one is
// taken.
double Figures::medianNs(const std::function<void()>& fn, int calls, int batches) {
    std::vector<double> ns;
    for (int b = 0; b < batches; ++b) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) fn();
        auto t1 = std::chrono::steady_clock::now();
        ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / calls);
    }
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2];
}

void Figures::alternate(const std::function<void()>& a, const std::function<void()>& b, int calls, int batches,
                        double& aNs, double& bNs) {
    std::vector<double> as, bs;
    for (int i = 0; i < batches; ++i) {
        as.push_back(medianNs(a, calls, 1));
        bs.push_back(medianNs(b, calls, 1));
    }
    std::sort(as.begin(), as.end());
    std::sort(bs.begin(), bs.end());
    // Each list is sorted by itself, so the two medians may come from different rounds.
    aNs = as[as.size() / 2];
    bNs = bs[bs.size() / 2];
}
