#pragma once
// Live-instance counters keyed by type name. Value types register a key once and
// count their constructions and destructions; the counts are safe across threads.
#include <atomic>
#include <string>

namespace stage {

class StatsRegistry {
public:
    static StatsRegistry* shared();

    // Returns the id for a key, registering it on first use. Ids are stable.
    int registerType(const std::string& key);
    // The id of a key, or -1 when it was never registered.
    int getTypeID(const std::string& key) const;
    long count(int id) const;

    void increment(int id) { counter(id).fetch_add(1, std::memory_order_relaxed); }
    void decrement(int id) { counter(id).fetch_sub(1, std::memory_order_relaxed); }

    static constexpr int kMaxTypes = 64;

private:
    std::atomic<long>& counter(int id);
    std::atomic<long> m_counts[kMaxTypes] = {};
};

} // namespace stage
