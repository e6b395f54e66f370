#pragma once
// The figures the benchmarks find, against their targets, printed as one table after
// every benchmark has run. Where a figure has a reference measured alongside it (the
// same work done the plain way, on the same machine at the same moment) the target
// is on the ratio, so a loaded machine does not mislead: those rows, and only those,
// can fail a check, and only when they miss by more than the noise the row states.
// A figure without a reference (wall time, a process's memory) moves with whatever else
// the machine does, so it is compared and printed, never failed on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Figures {
public:
    enum class Goal { AtMost, AtLeast };
    struct Figure {
        std::string name;
        double value = 0;
        std::string unit;
        double reference = 0;  ///< 0: none
        std::string referenceName;
        Goal goal = Goal::AtMost;
        double target = 0;  ///< on the ratio when there is a reference, else on the value
        bool judged = true;  ///< false: shown for information only
        double noise = 0;    ///< how far a ratio moves between runs, as a fraction of its target
        /// A reference shown beside a value judged by itself (not a ratio).
        bool onValue = false;
    };
    enum class Verdict { Info, Met, WithinNoise, Missed, KnownMiss, MissedOnWallTime };

    /// Sets (or replaces, for a benchmark run again) the figure of this name.
    static void set(Figure figure);
    /// A figure against a target of its own value.
    static void value(const std::string& name, double value, const std::string& unit, Goal goal, double target);
    /// A figure against a reference measured with it: the target is on value / reference,
    /// and a check fails only beyond target * (1 + noise).
    static void ratio(const std::string& name, double value, double reference, const std::string& unit,
                      const std::string& referenceName, double target, double noise);
    /// A figure against a target of its own value, shown with a reference measured
    /// alongside it for comparison (the target being on wall time, it fails no check).
    static void valueBeside(const std::string& name, double value, double reference, const std::string& unit,
                            const std::string& referenceName, Goal goal, double target);
    /// A figure shown without a target.
    static void info(const std::string& name, double value, const std::string& unit);
    static Verdict verdict(const Figure& f);
    /// The table, in the order the figures were first set; false when a ratio misses its
    /// target by more than its noise (what `--check` fails on).
    static bool print();

    /// Median nanoseconds per call of fn over `batches` batches of `calls` calls.
    static double medianNs(const std::function<void()>& fn, int calls, int batches = 5);
    /// Medians of a and b timed in alternating batches, so both see the same load.
    static void alternate(const std::function<void()>& a, const std::function<void()>& b, int calls, int batches,
                          double& aNs, double& bNs);

private:
    static std::vector<Figure>& all();
};
