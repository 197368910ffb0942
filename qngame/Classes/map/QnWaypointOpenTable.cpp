#include "map/QnWaypointOpenTable.h"

#include "stage/base/Assert.h"

#include <algorithm>
#include <cstring>

uint32_t QnWaypointOpenTable::fBits(float f) {
    const float normal = f + 0.0f; // -0 and +0 are one f
    uint32_t bits;
    std::memcpy(&bits, &normal, sizeof bits);
    return bits;
}

uint32_t QnWaypointOpenTable::slotOf(uint32_t fbits) const {
    uint32_t slot = (fbits * 0x9E3779B1u) >> 11 & m_mask;
    while (m_counts[slot] && static_cast<uint32_t>(m_counts[slot] >> 32) != fbits)
        slot = (slot + 1) & m_mask;
    return slot;
}

void QnWaypointOpenTable::countDown(uint32_t fbits) {
    uint32_t hole = slotOf(fbits);
    if (--m_counts[hole] & 0xFFFFFFFFu)
        return;
    // The last entry of this f: delete without markers, moving later entries of the
    // cluster that may not sit past the hole into it.
    for (uint32_t next = (hole + 1) & m_mask; m_counts[next]; next = (next + 1) & m_mask) {
        const uint32_t home =
            (static_cast<uint32_t>(m_counts[next] >> 32) * 0x9E3779B1u) >> 11 & m_mask;
        if (((next - home) & m_mask) >= ((next - hole) & m_mask)) {
            m_counts[hole] = m_counts[next];
            hole = next;
        }
    }
    m_counts[hole] = 0;
}

void QnWaypointOpenTable::reset(int waypoints) {
    for (const Entry& e : m_heap) {
        if (current(e))
            m_open[e.waypoint] = 0;
    }
    m_heap.clear();
    m_size = 0;
    if (m_key.size() < static_cast<size_t>(waypoints)) {
        m_key.resize(static_cast<size_t>(waypoints), 0);
        m_stamp.resize(static_cast<size_t>(waypoints), 0);
        m_open.resize(static_cast<size_t>(waypoints), 0);
    }
    uint32_t slots = 16;
    while (slots < 2u * static_cast<uint32_t>(waypoints))
        slots *= 2;
    if (m_counts.size() != slots) {
        m_counts.assign(slots, 0);
        m_mask = slots - 1;
    } else {
        std::fill(m_counts.begin(), m_counts.end(), 0);
    }
}

void QnWaypointOpenTable::rise(int pos, Entry e) {
    while (pos > 0) {
        const int parent = (pos - 1) / 4;
        if (!(e.key < m_heap[parent].key))
            break;
        m_heap[pos] = m_heap[parent];
        pos = parent;
    }
    m_heap[pos] = e;
}

void QnWaypointOpenTable::sink(int pos, Entry e) {
    const int n = static_cast<int>(m_heap.size());
    for (;;) {
        const int first = 4 * pos + 1;
        if (first >= n)
            break;
        int best = first;
        const int last = std::min(first + 4, n);
        for (int c = first + 1; c < last; ++c)
            best = m_heap[c].key < m_heap[best].key ? c : best;
        if (!(m_heap[best].key < e.key))
            break;
        m_heap[pos] = m_heap[best];
        pos = best;
    }
    m_heap[pos] = e;
}

void QnWaypointOpenTable::dropTop() {
    const Entry last = m_heap.back();
    m_heap.pop_back();
    if (!m_heap.empty())
        sink(0, last);
}

int QnWaypointOpenTable::bisect(int greater, int equal, int count) {
    // The table's probes: up for a larger f, down for a smaller one, and the first probe
    // of equal f takes the new entry (that entry moves one up and leaves first).
    for (int low = 0, high = count - 1; low <= high;) {
        const int mid = (low + high) / 2;
        if (mid < greater)
            low = mid + 1;
        else if (mid >= greater + equal)
            high = mid - 1;
        else
            return mid;
    }
    return greater;
}

uint32_t QnWaypointOpenTable::rankFor(uint32_t fbits) {
    int greater = 0;
    m_run.clear();
    for (const Entry& e : m_heap) {
        if (!current(e))
            continue;
        const uint32_t other = static_cast<uint32_t>(e.key >> 32);
        if (other > fbits)
            ++greater;
        else if (other == fbits)
            m_run.push_back(e);
    }
    if (m_run.empty())
        return kMidRank;
    // Table order within the run: ascending rank.
    std::sort(m_run.begin(), m_run.end(),
              [](const Entry& a, const Entry& b) { return rankOf(a.key) < rankOf(b.key); });
    // The new entry takes table position `at` within the run: above the entries below
    // that position, which move up past it.
    const int equal = static_cast<int>(m_run.size());
    const int at = bisect(greater, equal, m_size) - greater;
    const uint64_t low = at == 0 ? 0 : rankOf(m_run[at - 1].key);
    const uint64_t high = at == equal ? 0x100000000ull : rankOf(m_run[at].key);
    if (high - low >= 2)
        return static_cast<uint32_t>(low + (high - low) / 2);
    // The gap is spent: spread the run's ranks out again, keeping their order, and give
    // each its place in the heap anew (a lower rank only moves an entry down).
    const uint32_t step = 0xFFFFFFFFu / static_cast<uint32_t>(equal + 2);
    for (int k = 0; k < equal; ++k) {
        const int w = m_run[k].waypoint;
        add(w, makeKey(fbits, step * static_cast<uint32_t>(k < at ? k + 1 : k + 2)));
    }
    return step * static_cast<uint32_t>(at + 1);
}

void QnWaypointOpenTable::add(int waypoint, uint64_t key) {
    m_key[waypoint] = key;
    const Entry e = {key, waypoint, ++m_stamp[waypoint]};
    m_heap.push_back(e);
    rise(static_cast<int>(m_heap.size()) - 1, e);
}

void QnWaypointOpenTable::push(int waypoint, float f) {
    STAGE_ASSERT(!m_open[waypoint], "a waypoint is in the open table once");
    const uint32_t fbits = fBits(f);
    // Only an f that the table holds already needs its bisection replayed.
    uint64_t& counted = m_counts[slotOf(fbits)];
    if (counted) {
        add(waypoint, makeKey(fbits, rankFor(fbits)));
        ++counted;
    } else {
        add(waypoint, makeKey(fbits, kMidRank));
        counted = static_cast<uint64_t>(fbits) << 32 | 1;
    }
    m_open[waypoint] = 1;
    ++m_size;
}

int QnWaypointOpenTable::pop() {
    while (!m_heap.empty() && !current(m_heap.front()))
        dropTop();
    if (m_heap.empty())
        return -1;
    const int waypoint = m_heap.front().waypoint;
    dropTop();
    remove(waypoint);
    return waypoint;
}

void QnWaypointOpenTable::remove(int waypoint) {
    STAGE_ASSERT(m_open[waypoint], "open node in the open table");
    m_open[waypoint] = 0;
    countDown(static_cast<uint32_t>(m_key[waypoint] >> 32));
    --m_size;
}
