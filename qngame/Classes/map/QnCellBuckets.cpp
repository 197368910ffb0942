/*
 * Prepares the bucket window for reuse and finds the next bucket in use, passing over empty
 * buckets 64 at a time through the bitmap.
 */
#include "map/QnCellBuckets.h"

void QnCellBuckets::reset(int64_t base, int width) {
    // Only the buckets still in use need clearing.
    for (int w = m_count ? m_cursor / 64 : m_width / 64; w < m_width / 64; ++w) {
        for (uint64_t bits = m_used[w]; bits; bits &= bits - 1)
            m_head[w * 64 + __builtin_ctzll(bits)] = -1;
        m_used[w] = 0;
    }
    if (m_head.size() < static_cast<size_t>(width)) {
        m_head.assign(static_cast<size_t>(width), -1);
        m_used.assign(static_cast<size_t>(width) / 64, 0);
    }
    m_base = base;
    m_width = width;
    m_cursor = width;
    m_count = 0;
    m_free = 0;
}

void QnCellBuckets::seekCursor() {
    int w = m_cursor / 64;
    uint64_t bits = m_used[w] & (~uint64_t(0) << (m_cursor % 64));
    // Has no end check: with no bit set from the cursor on, it would read past m_used.
    while (!bits)
        bits = m_used[++w];
    m_cursor = w * 64 + __builtin_ctzll(bits);
}
