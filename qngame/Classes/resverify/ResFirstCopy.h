#pragma once
// The first-time copy: appends the package pieces shipped in the application
// ("assets/lua0.mpq", "assets/lua1.mpq", ..., for lua, map, music, other and ui in that
// order) to the packages of the resource directory, time-sliced; each slice resumes at
// the piece where the previous one stopped.
#include "resverify/ResKinds.h"

#include <cstdint>

namespace stage {
class Clock;
}

class ResFirstCopy {
public:
    explicit ResFirstCopy(stage::Clock* clock) : m_pClock(clock) {}

    // Total bytes of the shipped pieces (from the version file), for the percent.
    void setWholeSize(uint32_t size) { m_wholeSize = size; }
    // One slice; kDone after the last kind, kFailed when a piece cannot be appended.
    ResStep step(int budgetMs);
    int percent() const { return m_percent; }
    long long copiedBytes() const { return m_copied; }

private:
    stage::Clock* m_pClock;
    uint32_t m_wholeSize = 0;
    int m_kindIndex = 0; // into the copy order
    int m_piece = 0;
    long long m_copied = 0;
    int m_percent = 0;
};
