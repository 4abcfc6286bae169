#pragma once
// How deep inserted scripts nest at a channel's running line. Each insertion
// covers the lines it put in; lines inserted while a covered line runs lie
// inside that insertion, so a script that inserts itself, directly or
// through others, only ever goes deeper.

#include <vector>

class TInsertionDepth {
public:
    // Deeper than this no real script goes: only an endless insertion does.
    static constexpr int kMaxDepth = 64;

    // The running line's depth: the insertions that still cover it.
    int At(int runningLine);
    // count lines were inserted right after the running line; the
    // insertion covers them when it is a script's.
    void Inserted(int runningLine, int count, bool script);
    // The line list was replaced: no insertion covers anything any more.
    void Clear() { m_lastLines.clear(); }

private:
    void forgetPassed(int runningLine);
    std::vector<int> m_lastLines; // the last covered line of each insertion, outermost first
};
