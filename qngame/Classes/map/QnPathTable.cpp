/*
 * Loads a table of precomputed waypoint routes from bytes and answers route requests from it.
 * Loading checks the whole buffer into local lists and takes them over only at the end, so a
 * refused table leaves nothing behind. Before a route is used, matches has to confirm that the
 * current waypoints are those the table was built for, because route itself only checks index
 * ranges.
 */
#include "map/QnPathTable.h"

#include "map/QnWaypointGraph.h"

#include "stage/platform/Log.h"

#include <algorithm>
#include <cstring>

namespace {

const char* kTag = "QnPath";

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters. Each
// byte is widened first, as shifting a promoted int by 24 could overflow into its sign.
uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int32_t readI32(const unsigned char* p) {
    return static_cast<int32_t>(readU32(p));
}
uint16_t readU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool refuse(const char* why) {
    stage::logPrint(stage::LOG_ERROR, kTag, "path table refused: %s", why);
    return false;
}

// Takes the value's bytes lowest first, which gives the same hash on every byte order.
void mix(uint32_t& hash, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 16777619u;
    }
}

} // namespace

constexpr char QnPathTable::kMagic[4];

void QnPathTable::clear() {
    // The remembered comparison must go too, or a new table would inherit the old one's answer for
    // the same waypoints.
    m_checked_revision = 0;
    m_checked_match = false;
    m_waypoints = 0;
    m_fingerprint = 0;
    m_entries.clear();
    m_indices.clear();
}

bool QnPathTable::load(const unsigned char* data, size_t size) {
    clear();
    if (!data || size < static_cast<size_t>(kHeaderSize))
        return refuse("shorter than its header");
    if (readU32(data) != size)
        return refuse("length field differs from the file size");
    if (std::memcmp(data + 4, kMagic, 4) != 0)
        return refuse("not a path table");
    if (readI32(data + 8) != kVersion)
        return refuse("unknown layout version");
    const int32_t n = readI32(data + 12);
    if (n < 1 || n > QN_SCENE_WAYPOINT_MAX_NUM)
        return refuse("waypoint count out of range");
    const int32_t m = readI32(data + 20);
    // The last pair's number plus one is the entry count: for n = 3 it is 5 + 1 = 6. With m = 4
    // the file must then hold 24 + 72 + 8 = 104 bytes.
    const long entries = entryNumber(n - 1, n - 1, n) + 1;
    if (m < 0 || size != kHeaderSize + static_cast<size_t>(entries) * kEntrySize + 2u * m)
        return refuse("sizes do not add up");

    std::vector<Entry> table(static_cast<size_t>(entries));
    const unsigned char* p = data + kHeaderSize;
    for (Entry& e : table) {
        e.count = readU16(p);
        e.length = readI32(p + 4);
        e.offset = readI32(p + 8);
        p += kEntrySize;
        // Subtracting from m avoids the overflow that offset plus count could cause. Entries
        // without a route are exempt, since route never reads their offset.
        if (e.length >= 0 && (e.offset < 0 || e.count > m - e.offset))
            return refuse("entry outside the index list");
    }
    std::vector<uint16_t> indices(static_cast<size_t>(m));
    for (uint16_t& v : indices) {
        v = readU16(p);
        p += 2;
        // The path finder uses these values as waypoint indices without a further check.
        if (v >= n)
            return refuse("waypoint index out of range");
    }
    m_waypoints = n;
    m_fingerprint = readU32(data + 16);
    m_entries.swap(table);
    m_indices.swap(indices);
    return true;
}

bool QnPathTable::matches(const QnWaypointGraph& graph) const {
    if (!isLoaded())
        return false;
    // Hashing walks all waypoints and this is asked for every pair of a search, so the answer is
    // kept until the graph's revision changes.
    if (m_checked_revision != graph.revision()) {
        m_checked_revision = graph.revision();
        m_checked_match = graph.count() == m_waypoints && fingerprintOf(graph) == m_fingerprint;
    }
    return m_checked_match;
}

bool QnPathTable::route(int a, int b, QnWaypointRoute& route) const {
    route.clear();
    if (a < 0 || b < 0 || a >= m_waypoints || b >= m_waypoints)
        return false;
    // Each pair is stored once, from the lower index to the higher. If the entry for 1 and 4 holds
    // 2, 3, then 4 to 1 reads it backwards and gives 4, 3, 2, 1.
    const Entry& e = m_entries[entryNumber(std::min(a, b), std::max(a, b), m_waypoints)];
    if (e.length < 0)
        return false;
    route.indices.push_back(a);
    const uint16_t* first = m_indices.data() + e.offset;
    if (a <= b)
        route.indices.insert(route.indices.end(), first, first + e.count);
    else
        route.indices.insert(route.indices.end(),
                             std::reverse_iterator<const uint16_t*>(first + e.count),
                             std::reverse_iterator<const uint16_t*>(first));
    if (a != b)
        route.indices.push_back(b);
    route.count = static_cast<int>(route.indices.size());
    route.length = static_cast<float>(e.length);
    return true;
}

// Hashes the count and then the raw float bits in waypoint order, so reordering the points or
// changing one by the smallest amount makes a table stop matching.
uint32_t QnPathTable::fingerprintOf(const QnWaypointGraph& graph) {
    uint32_t hash = 2166136261u;
    mix(hash, static_cast<uint32_t>(graph.count()));
    for (int i = 0; i < graph.count(); ++i) {
        float xy[2] = {graph.x(i), graph.y(i)};
        uint32_t bits[2];
        std::memcpy(bits, xy, sizeof bits);
        mix(hash, bits[0]);
        mix(hash, bits[1]);
    }
    return hash;
}
