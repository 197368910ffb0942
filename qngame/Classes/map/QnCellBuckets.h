#pragma once
// A window of buckets over the f values of the cell search's open set (32-bit costs):
// one bucket per f, each a stack of entries, so that the least entry is the top of the
// lowest bucket in use, found through a bitmap. The search pushes its nodes in the order
// it makes them, so the top of a bucket is its newest node, which is the open set's own
// order: lowest f, then the newest node. An entry carries what taking it needs (the
// cell, its cost and the node), so that taking one reads nothing else. Entries whose f
// lies outside the window stay in the search's heap.
#include <cstddef>
#include <cstdint>
#include <vector>

class QnCellBuckets {
public:
    struct Entry {
        uint32_t cell;
        int32_t g;
        int32_t node;
    };

    // Window widths: at least the least, at most the most (the buckets' memory).
    static constexpr int kLeastWidth = 1 << 16, kMostWidth = 1 << 22;

    // Empties the buckets and places the window of `width` buckets, one for each f from
    // base on; width a power of two between the least and the most. The buckets take
    // their memory on first use of a width.
    void reset(int64_t base, int width);
    int width() const { return m_width; }
    bool holds(int64_t f) const { return f >= m_base && f - m_base < m_width; }
    bool empty() const { return m_count == 0; }
    // Puts e on top of the bucket of f; e's node must be newer than every node the
    // bucket holds.
    void push(int64_t f, const Entry& e) {
        const int b = bucketOf(f);
        if (m_free == m_slots.size())
            m_slots.resize(m_slots.size() * 2 + 64);
        m_slots[m_free] = {e, m_head[b]};
        m_head[b] = static_cast<int32_t>(m_free++);
        m_used[b / 64] |= uint64_t(1) << (b % 64);
        m_cursor = b < m_cursor ? b : m_cursor;
        ++m_count;
    }
    // The least f in use; the buckets must not be empty. take() takes out the top entry
    // of its bucket, when nothing was pushed since.
    int64_t least() {
        if (m_head[m_cursor] < 0)
            seekCursor();
        return m_base + m_cursor;
    }
    Entry take() {
        const Slot& top = m_slots[m_head[m_cursor]];
        m_head[m_cursor] = top.next;
        if (top.next < 0)
            m_used[m_cursor / 64] &= ~(uint64_t(1) << (m_cursor % 64));
        --m_count;
        return top.entry;
    }

private:
    struct Slot {
        Entry entry;
        int32_t next; // the slot below it in its bucket, -1 at the bottom
    };
    // Moves the cursor from an empty bucket up to the least bucket in use.
    void seekCursor();
    int bucketOf(int64_t f) const { return static_cast<int>(f - m_base); }

    std::vector<int32_t> m_head;  // per bucket, its top slot; -1 when empty
    std::vector<uint64_t> m_used; // one bit per bucket
    // The entries, in the order they came. Slots of taken entries are not used again
    // before the next reset; there are never more of them than the search has nodes.
    std::vector<Slot> m_slots;
    size_t m_free = 0; // the first slot never used since the reset
    int64_t m_base = 0;
    int m_width = 0;
    int m_cursor = 0; // no bucket below it is in use
    int m_count = 0;
};
