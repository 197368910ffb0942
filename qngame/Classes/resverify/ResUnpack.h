#pragma once
// Unpacks an update archive (zip) into the five new packages, time-sliced. Each entry is
// routed by its decoded name (resKindOf). In APK-resource mode the
// archive is the application package: only entries whose name holds "assets" count,
// and music becomes plain files under the resource directory.
#include "resverify/ResKinds.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace stage {
class Clock;
}

class ResUnpack {
public:
    explicit ResUnpack(stage::Clock* clock) : m_pClock(clock) {}
    ~ResUnpack();
    ResUnpack(const ResUnpack&) = delete;
    ResUnpack& operator=(const ResUnpack&) = delete;

    // Opens the archive at its first entry and the five new packages, truncated. A
    // downloaded archive (deleteWhenDone) is deleted when the unpack ends.
    bool open(const std::string& archivePath, bool apkMode, bool deleteWhenDone);
    bool isOpen() const { return m_zip != nullptr; }
    // One slice of at most budgetMs milliseconds; kDone at the end of the archive. The
    // archive and the packages are closed when it returns kDone or kFailed (the new
    // packages of a failed unpack are deleted).
    ResStep step(int budgetMs);
    int done() const { return m_done; }
    int count() const { return m_count; }

private:
    bool unpackCurrent();
    bool writePlainFile(const std::string& relative, const std::vector<char>& data);
    ResStep finish(bool ok);

    stage::Clock* m_pClock;
    void* m_zip = nullptr;
    std::string m_archivePath;
    bool m_apkMode = false;
    bool m_deleteWhenDone = false;
    bool m_atEnd = false;
    int m_done = 0;
    int m_count = 0;
    std::array<FILE*, kResKindCount> m_packages{};
    std::array<uint64_t, kResKindCount> m_offsets{};
    std::vector<char> m_data;
};
