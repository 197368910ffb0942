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

void QnWaypointOpenTable::reset(int waypoints) {
    if (m_seen.empty())
        m_seen.assign(kSeenWords, 0);
    else
        std::fill(m_seen.begin(), m_seen.end(), 0);
    for (const Entry& e : m_heap)
        m_place[e.waypoint] = kNowhere;
    m_heap.clear();
    if (m_place.size() < static_cast<size_t>(waypoints))
        m_place.resize(static_cast<size_t>(waypoints), kNowhere);
}

void QnWaypointOpenTable::rise(int pos, Entry e) {
    while (pos > 0) {
        const int parent = (pos - 1) / 4;
        if (!(e.key < m_heap[parent].key))
            break;
        place(pos, m_heap[parent]);
        pos = parent;
    }
    place(pos, e);
}

void QnWaypointOpenTable::sink(int pos, Entry e) {
    const int n = size();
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
        place(pos, m_heap[best]);
        pos = best;
    }
    place(pos, e);
}

void QnWaypointOpenTable::rekey(int pos, uint64_t key) {
    Entry e = m_heap[pos];
    const bool lower = key < e.key;
    e.key = key;
    if (lower)
        rise(pos, e);
    else
        sink(pos, e);
}

void QnWaypointOpenTable::take(int pos) {
    m_place[m_heap[pos].waypoint] = kNowhere;
    const Entry last = m_heap.back();
    m_heap.pop_back();
    if (pos == size())
        return;
    // The last entry fills the hole, from where it goes up or down.
    if (pos > 0 && last.key < m_heap[(pos - 1) / 4].key)
        rise(pos, last);
    else
        sink(pos, last);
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

uint32_t QnWaypointOpenTable::rankFor(uint32_t fbits, int waypoint, int count) {
    int greater = 0;
    m_run.clear();
    for (const Entry& e : m_heap) {
        if (e.waypoint == waypoint)
            continue;
        const uint32_t other = fOf(e.key);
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
    const int at = bisect(greater, equal, count) - greater;
    const uint64_t low = at == 0 ? 0 : rankOf(m_run[at - 1].key);
    const uint64_t high = at == equal ? 0x100000000ull : rankOf(m_run[at].key);
    if (high - low >= 2)
        return static_cast<uint32_t>(low + (high - low) / 2);
    // The gap is spent: spread the run's ranks out again, keeping their order.
    const uint32_t step = 0xFFFFFFFFu / static_cast<uint32_t>(equal + 2);
    for (int k = 0; k < equal; ++k)
        rekey(m_place[m_run[k].waypoint],
              makeKey(fbits, step * static_cast<uint32_t>(k < at ? k + 1 : k + 2)));
    return step * static_cast<uint32_t>(at + 1);
}

void QnWaypointOpenTable::push(int waypoint, float f) {
    const uint32_t fbits = fBits(f);
    // Only an f that the table may hold already needs the table scanned.
    const uint32_t bit = (fbits * 0x9E3779B1u) >> (32 - kSeenBits);
    uint64_t& seen = m_seen[bit / 64];
    const uint64_t mask = uint64_t(1) << (bit % 64);
    // A waypoint in the table leaves it and comes back with the new f, as a removal and
    // a push would do; its entry stays where it is until it takes its new key.
    const bool held = holds(waypoint);
    const uint32_t rank = seen & mask ? rankFor(fbits, waypoint, size() - held) : kMidRank;
    seen |= mask;
    const uint64_t key = makeKey(fbits, rank);
    if (held) {
        rekey(m_place[waypoint], key);
        return;
    }
    m_heap.push_back({});
    rise(size() - 1, {key, waypoint});
}

int QnWaypointOpenTable::pop() {
    if (m_heap.empty())
        return -1;
    const int waypoint = m_heap.front().waypoint;
    take(0);
    return waypoint;
}
