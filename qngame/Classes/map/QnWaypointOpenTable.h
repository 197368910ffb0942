#pragma once
// The open set of the waypoint A*, giving waypoints back in the order of the table the
// game was tuned with: an array sorted by descending f, popped from its end, where a new
// entry goes where a bisection first probes an equal f (or before the first smaller f).
// The entries live in a 4-ary heap under one integer key: f, then a rank that stands
// for the table position among equal f (the higher position leaves first). Only an
// entry whose f is already in the table needs the table's bisection replayed: a small
// hash of the f values in the table, with their counts, tells that case apart, and only
// then are the entries scanned. A removed entry stays in the heap, outdated, until it
// comes to the top. Nothing is allocated once the table has grown.
#include <cstdint>
#include <vector>

class QnWaypointOpenTable {
public:
    // Empties the table for waypoints 0 .. count - 1.
    void reset(int count);
    int size() const { return m_size; }
    void push(int waypoint, float f);
    // The waypoint the table's end holds; -1 when the table is empty.
    int pop();
    // Takes out a waypoint that is in the table.
    void remove(int waypoint);

private:
    struct Entry {
        uint64_t key;
        int waypoint;
        uint32_t stamp; // the waypoint's push this entry came from
    };
    static constexpr uint32_t kMidRank = 0x80000000u;

    static uint32_t fBits(float f);
    static uint64_t makeKey(uint32_t fbits, uint32_t rank) {
        // Distances are never negative, and the bits of floats that are not negative
        // sort as the floats do. Higher ranks come first.
        return static_cast<uint64_t>(fbits) << 32 | ~rank;
    }
    static uint32_t rankOf(uint64_t key) { return ~static_cast<uint32_t>(key); }
    bool current(const Entry& e) const {
        return m_open[e.waypoint] && m_stamp[e.waypoint] == e.stamp;
    }
    void add(int waypoint, uint64_t key);
    // The slot of fbits in the hash of f values, or the empty slot where it would go.
    uint32_t slotOf(uint32_t fbits) const;
    void countDown(uint32_t fbits);
    // The rank that puts a new entry where the table's bisection would, when the table
    // holds entries of its f.
    uint32_t rankFor(uint32_t fbits);
    void rise(int pos, Entry e);
    void sink(int pos, Entry e);
    void dropTop();
    // The table's position for a new entry when `equal` entries of its f lie below
    // `greater` entries of larger f, with `count` entries in all.
    static int bisect(int greater, int equal, int count);

    std::vector<Entry> m_heap;
    int m_size = 0;                // current entries
    std::vector<uint32_t> m_stamp; // per waypoint: its latest push
    std::vector<uint64_t> m_key;   // per waypoint: its current entry's key
    std::vector<uint8_t> m_open;   // per waypoint: whether it is in the table
    // Open addressing: f bits in the high half, their count of current entries in the
    // low half; 0 is a free slot.
    std::vector<uint64_t> m_counts;
    uint32_t m_mask = 0;
    std::vector<Entry> m_run; // scratch: the current entries of one f
};
