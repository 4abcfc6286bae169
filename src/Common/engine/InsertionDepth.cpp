#include "Common/engine/InsertionDepth.h"

#include <algorithm>

void TInsertionDepth::forgetPassed(int runningLine)
{
    std::erase_if(m_lastLines, [runningLine](int last) { return last < runningLine; });
}

int TInsertionDepth::At(int runningLine)
{
    forgetPassed(runningLine);
    return int(m_lastLines.size());
}

void TInsertionDepth::Inserted(int runningLine, int count, bool script)
{
    forgetPassed(runningLine);
    // Every insertion still covering the running line grows by the new lines.
    for (int &last : m_lastLines)
        last += count;
    if (script && count > 0)
        m_lastLines.push_back(runningLine + count);
}
