/*
 * Holds one list taken to fail and replaces it only by a shorter candidate that tryOut has seen
 * fail, so the search may stop at any point with a usable result. Each trial goes through tryOut,
 * which counts it against the budget. The count is not reset, so a second shrink on the same
 * object gets only what is left.
 */
#include "tools/shrink/ScriptShrinker.h"

#include <algorithm>
#include <sstream>

bool ScriptShrinker::tryOut(const std::vector<std::string>& candidate) {
    // A spent budget reads as "does not fail", so shrink keeps the list it has.
    if (budgetSpent()) return false;
    ++trials_;
    return fails_(candidate);
}

std::vector<std::string> ScriptShrinker::shrink(std::vector<std::string> commands) {
    std::size_t n = 2;
    while (commands.size() >= 2 && !budgetSpent()) {
        // With n no larger than the list, no chunk is empty: 5 commands in 2 chunks are cut at 0,
        // 2 and 5.
        n = std::min(n, commands.size());
        // Chunk i is [begin(i), begin(i + 1)): sizes differ by one at most.
        auto begin = [&](std::size_t i) { return commands.size() * i / n; };
        bool reduced = false;
        for (std::size_t i = 0; i < n && !reduced; ++i) {
            std::vector<std::string> chunk(commands.begin() + static_cast<std::ptrdiff_t>(begin(i)),
                                           commands.begin() + static_cast<std::ptrdiff_t>(begin(i + 1)));
            if (chunk.size() < commands.size() && tryOut(chunk)) {
                commands = std::move(chunk);
                n = 2;
                reduced = true;
            }
        }
        // With two chunks each complement is the other chunk, already tried.
        for (std::size_t i = 0; i < n && !reduced && n > 2; ++i) {
            std::vector<std::string> rest(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(begin(i)));
            rest.insert(rest.end(), commands.begin() + static_cast<std::ptrdiff_t>(begin(i + 1)), commands.end());
            if (tryOut(rest)) {
                commands = std::move(rest);
                // One chunk fewer keeps the chunk size: 8 commands in 4 chunks become 6 in 3,
                // still 2 each.
                n = std::max<std::size_t>(n - 1, 2);
                reduced = true;
            }
        }
        if (reduced) continue;
        if (n >= commands.size()) break;  // single commands tried: nothing more can go
        n = std::min(n * 2, commands.size());
    }
    // A lone command may still not be needed at all.
    if (commands.size() == 1 && tryOut({})) commands.clear();
    return commands;
}

void ScriptShrinker::split(const std::string& text, std::vector<std::string>& comments,
                           std::vector<std::string>& commands) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline strips only the '\n', so a CRLF line still ends in '\r'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        (line[first] == '#' ? comments : commands).push_back(line);
    }
}
