#pragma once
// Cuts a failing input script down to a short one that fails the same way, by
// delta debugging: try each of n chunks alone, then the script without each, keep
// the first that still fails, and split finer when none does, down to single
// commands. Comment lines stay as they are; only commands are cut.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class ScriptShrinker {
public:
    /// True when the script made of these commands still fails the same way.
    using Fails = std::function<bool(const std::vector<std::string>& commands)>;

    /// `budget` bounds the number of trial runs: past it the shortest script found so far stands.
    ScriptShrinker(Fails fails, std::size_t budget) : fails_(std::move(fails)), budget_(budget) {}

    /// The shortest failing subsequence of `commands` found (they are assumed to fail).
    std::vector<std::string> shrink(std::vector<std::string> commands);

    std::size_t trials() const { return trials_; }
    bool budgetSpent() const { return trials_ >= budget_; }

    /// Splits a script's text into its comment lines and its command lines (blank lines dropped).
    static void split(const std::string& text, std::vector<std::string>& comments, std::vector<std::string>& commands);

private:
    bool tryOut(const std::vector<std::string>& candidate);

    Fails fails_;
    std::size_t budget_;
    std::size_t trials_ = 0;
};
