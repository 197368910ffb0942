#pragma once
// Precomputed waypoint routes (the "table" file of a scene, written by
// tools/pathtable). Little-endian layout:
//
//   offset 0   int32   total file length (must equal the file size)
//   offset 4   char[4] "QNPT"
//   offset 8   int32   layout version (1)
//   offset 12  int32   waypoint count n (1 .. 1000)
//   offset 16  uint32  fingerprint of the waypoints (fingerprintOf below)
//   offset 20  int32   length m of the shared index list
//   offset 24  n (n + 1) / 2 entries of 12 bytes, one per unordered pair i <= k, at
//              entry number i (2n - i + 1) / 2 + (k - i):
//                uint16 count of intermediate waypoints, uint16 zero,
//                int32 total route length (negative: no route),
//                int32 offset of the intermediates in the index list
//   then       m uint16 waypoint indices; a pair's intermediates run from waypoint i
//              towards waypoint k
//
// A table is used only while the path finder's waypoints are those it was built for.
#include "map/QnWaypointRoute.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class QnWaypointGraph;

class QnPathTable {
public:
    static constexpr int kHeaderSize = 24;
    static constexpr int kEntrySize = 12;
    static constexpr int kVersion = 1;
    static constexpr char kMagic[4] = {'Q', 'N', 'P', 'T'};

    struct Entry {
        uint16_t count = 0;
        int32_t length = -1;
        int32_t offset = 0;
    };

    // Replaces the table with the one in `data`. On any inconsistency the table is
    // left empty and a log line names the fault.
    bool load(const unsigned char* data, size_t size);
    void clear();
    bool isLoaded() const { return m_waypoints > 0; }
    // Loaded, and built for exactly these waypoints.
    bool matches(const QnWaypointGraph& graph) const;

    // The route a -> b from the table: a, the intermediates (reversed when a > b), b.
    bool route(int a, int b, QnWaypointRoute& route) const;

    static long entryNumber(int i, int k, int n) {
        return static_cast<long>(i) * (2L * n - i + 1) / 2 + (k - i);
    }
    static uint32_t fingerprintOf(const QnWaypointGraph& graph);

private:
    int m_waypoints = 0;
    uint32_t m_fingerprint = 0;
    std::vector<Entry> m_entries;
    std::vector<uint16_t> m_indices;
    // The waypoints last compared with the table, and the answer.
    mutable uint64_t m_checked_revision = 0;
    mutable bool m_checked_match = false;
};
