#pragma once
// Merges a kind's new package into its package, time-sliced: the old entries first,
// then the new ones the old package lacks; an entry in both takes the new data once,
// and an entry the log marks "3" is dropped. The output replaces the package only when
// it is complete, so a failed merge leaves the old package as it was.
#include "resverify/ResDictionary.h"
#include "resverify/ResKinds.h"
#include "resverify/ResPackage.h"

#include <memory>
#include <string>

namespace stage {
class Clock;
}

class ResMerge {
public:
    explicit ResMerge(stage::Clock* clock) : m_pClock(clock) {}
    ~ResMerge();

    // The log of this merge, or null; it must outlive the merge of every kind.
    void setLog(const LogDictionary* log) { m_pLog = log; }
    // One slice of the merge of kind, at most budgetMs milliseconds of work; the next
    // call goes on where this one stopped. kDone also when the kind has no new package.
    ResStep step(int kind, int budgetMs);
    int done() const { return m_done; }
    int total() const { return m_total; }

private:
    bool begin(int kind);
    bool copyEntry(const std::string& key);
    // Writes what the buffer holds; false on a short write.
    bool flush();
    ResStep finish(bool ok);

    stage::Clock* m_pClock;
    const LogDictionary* m_pLog = nullptr;
    int m_kind = -1;
    int m_pass = 0;
    size_t m_index = 0;
    int m_done = 0;
    int m_total = 0;
    ResPackageReader m_old, m_new;
    bool m_haveOld = false;
    std::unique_ptr<ResDictionary> m_oldKeys, m_newKeys;
    int m_out = -1;
    uint64_t m_outOffset = 0; // where the next entry starts, the buffer included
    std::string m_header;
    std::unique_ptr<char[]> m_buffer;
    size_t m_buffered = 0;
};
