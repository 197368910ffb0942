/*
 * Runs the path finder once for each pair of waypoints and packs the results into one byte buffer:
 * a header, fixed-size entries, then a shared list of 16-bit waypoint indices. Entries refer to
 * their part of that list by offset and count, so the list is gathered in full before the buffer
 * is sized and filled.
 */
#include "PathTableBuilder.h"

#include "map/QnPath.h"
#include "map/QnTruncate.h"

#include <cstdint>
#include <cstring>

namespace {

// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01. The
// buffer must already reach past at + 3.
void putU32(std::vector<unsigned char>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void putU16(std::vector<unsigned char>& out, size_t at, uint16_t v) {
    out[at] = static_cast<unsigned char>(v);
    out[at + 1] = static_cast<unsigned char>(v >> 8);
}

} // namespace

std::vector<unsigned char> QnBuildPathTable(QnPath& path) {
    const QnWaypointGraph& graph = path.wayPoints();
    const int n = graph.count();
    if (n == 0)
        return {};
    // The table is sized from the number of the last pair, so entryNumber must give that pair the
    // highest number.
    const long entries = QnPathTable::entryNumber(n - 1, n - 1, n) + 1;
    std::vector<QnPathTable::Entry> table(static_cast<size_t>(entries));
    std::vector<uint16_t> indices;
    for (int i = 0; i < n; ++i) {
        for (int k = i; k < n; ++k) {
            QnPathTable::Entry& e = table[QnPathTable::entryNumber(i, k, n)];
            if (!path.searchWayPointPath(i, k))
                continue; // length stays -1: no route
            const QnWaypointRoute& route = path.getWayPointRoute();
            e.length = QnTruncate(route.length);
            // The offset counts indices, not bytes. With 10 indices stored, the route 4, 7, 2, 9
            // adds 7 and 2 and gets offset 10 and count 2.
            e.offset = static_cast<int32_t>(indices.size());
            // The route's inner waypoints; a pair of one or two waypoints has none.
            for (int j = 1; j + 1 < route.count; ++j)
                indices.push_back(static_cast<uint16_t>(route.indices[j]));
            e.count = static_cast<uint16_t>(indices.size() - e.offset);
        }
    }

    const size_t size =
        QnPathTable::kHeaderSize + table.size() * QnPathTable::kEntrySize + indices.size() * 2;
    // Zero filling matters: the two bytes after each entry's count are never written below.
    std::vector<unsigned char> out(size, 0);
    putU32(out, 0, static_cast<uint32_t>(size));
    std::memcpy(&out[4], QnPathTable::kMagic, 4);
    putU32(out, 8, QnPathTable::kVersion);
    putU32(out, 12, static_cast<uint32_t>(n));
    putU32(out, 16, QnPathTable::fingerprintOf(graph));
    putU32(out, 20, static_cast<uint32_t>(indices.size()));
    size_t at = QnPathTable::kHeaderSize;
    for (const QnPathTable::Entry& e : table) {
        putU16(out, at, e.count);
        putU32(out, at + 4, static_cast<uint32_t>(e.length));
        putU32(out, at + 8, static_cast<uint32_t>(e.offset));
        at += QnPathTable::kEntrySize;
    }
    for (uint16_t v : indices) {
        putU16(out, at, v);
        at += 2;
    }
    return out;
}
