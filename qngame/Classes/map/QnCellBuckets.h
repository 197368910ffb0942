#pragma once
// A window of buckets over the f values of the cell search's open set (32-bit costs):
// one bucket per f, each a list of node indices with the largest (newest) first, so that
// the least entry is the head of the lowest bucket in use, found through a bitmap. The
// order is the open set's own: lowest f, then the newest node. Every f is a multiple of
// the step costs' greatest common divisor (the grain), so the buckets stand for those
// multiples only, which packs the buckets in use closer together. Entries whose f lies
// outside the window stay in the search's heap.
#include <cstddef>
#include <cstdint>
#include <vector>

class QnCellBuckets {
public:
    // Window widths: at least the least, at most the most (the buckets' memory).
    static constexpr int kLeastWidth = 1 << 16, kMostWidth = 1 << 22;

    // Empties the buckets and places the window of `width` buckets, one for each
    // multiple of `grain` from base rounded down to such a multiple; width a power of
    // two between the least and the most, grain below kMostGrain. Every f given to the
    // buckets must be a multiple of grain. The buckets take their memory on first use
    // of a width.
    void reset(int64_t base, int width, int grain);
    static constexpr int kMostGrain = 512;
    int width() const { return m_width; }
    int grain() const { return m_grain; }
    // The f values that the window spans.
    int64_t span() const { return static_cast<int64_t>(m_width) * m_grain; }
    bool holds(int64_t f) const { return f >= m_base && f - m_base < span(); }
    bool empty() const { return m_count == 0; }
    void insert(int64_t f, int node);
    // The least entry; the buckets must not be empty.
    void least(int64_t& f, int& node);
    // Takes out the entry that least() gave last.
    void popLeast();

private:
    std::vector<int> m_head;      // per bucket, -1 when empty
    std::vector<uint64_t> m_used; // one bit per bucket
    std::vector<int> m_next;      // per node: the next (older) node of its bucket, -1 at the end
    // The bucket of f: (f - base) / grain, worked out exactly for multiples of grain by
    // a shift and a multiplication with the inverse of grain's odd part.
    int bucketOf(int64_t f) const {
        return static_cast<int>((static_cast<uint32_t>(f - m_base) >> m_shift) * m_inverse);
    }
    int64_t m_base = 0;
    int m_width = 0;
    int m_grain = 1;
    int m_shift = 0;
    uint32_t m_inverse = 1;
    int m_cursor = 0; // no bucket below it is in use
    int m_count = 0;
};
