#pragma once
// The open set of the waypoint A*, giving waypoints back in the order of the table the
// game was tuned with: an array sorted by descending f, popped from its end, where a new
// entry goes where a bisection first probes an equal f (or before the first smaller f).
// The entries live in a 4-ary heap under one integer key: f, then a rank that stands
// for the table position among equal f (the higher position leaves first). Only an
// entry whose f is already in the table needs the table's bisection replayed: a bitmap
// over a hash of the f values pushed since the reset tells the many entries that cannot
// be that case, and only for the others are the entries scanned. Each waypoint knows its place in
// the heap, so a cheaper way to a waypoint in the table moves its entry in place. Nothing is
// allocated once the table has grown.
#include <cstddef>
#include <cstdint>
#include <vector>

class QnWaypointOpenTable {
public:
    // Empties the table for waypoints 0 .. count - 1.
    void reset(int count);
    int size() const { return static_cast<int>(m_heap.size()); }
    bool holds(int waypoint) const { return m_place[waypoint] != kNowhere; }
    // Puts the waypoint in the table with f. One already there is taken out first.
    void push(int waypoint, float f);
    // The waypoint the table's end holds; -1 when the table is empty.
    int pop();

private:
    struct Entry {
        uint64_t key;
        int waypoint;
    };
    static constexpr uint32_t kMidRank = 0x80000000u;
    static constexpr int kNowhere = -1;

    static uint32_t fBits(float f);
    static uint64_t makeKey(uint32_t fbits, uint32_t rank) {
        // Distances are never negative, and the bits of floats that are not negative
        // sort as the floats do. Higher ranks come first.
        return static_cast<uint64_t>(fbits) << 32 | ~rank;
    }
    static uint32_t rankOf(uint64_t key) { return ~static_cast<uint32_t>(key); }
    static uint32_t fOf(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
    // The rank that puts a new entry where the table's bisection would: `count` entries
    // in all, not counting the waypoint's own entry, which is on its way out.
    uint32_t rankFor(uint32_t fbits, int waypoint, int count);
    // Gives the entry at pos a new key and moves it to where that key belongs.
    void rekey(int pos, uint64_t key);
    void place(int pos, const Entry& e) {
        m_heap[pos] = e;
        m_place[e.waypoint] = pos;
    }
    void rise(int pos, Entry e);
    void sink(int pos, Entry e);
    // Takes the entry at pos out of the heap.
    void take(int pos);
    // The table's position for a new entry when `equal` entries of its f lie below
    // `greater` entries of larger f, with `count` entries in all.
    static int bisect(int greater, int equal, int count);

    std::vector<Entry> m_heap;
    std::vector<int> m_place; // per waypoint: its entry's position in the heap, or kNowhere
    // One bit per hash of f, set by a push. A search makes a few hundred pushes into
    // 65,536 bits, so a new f rarely finds its bit set.
    static constexpr int kSeenBits = 16;
    static constexpr size_t kSeenWords = (size_t(1) << kSeenBits) / 64;
    std::vector<uint64_t> m_seen;
    std::vector<Entry> m_run; // scratch: the entries of one f
};
