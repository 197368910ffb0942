// The waypoint search's open table against the sorted table it stands for, on runs of
// pushes, cheaper pushes of waypoints already in it, and pops.
#include "LiteralWaypointSearch.h"

#include "map/QnWaypointOpenTable.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(WaypointOpenTable, PopsInTheSortedTablesOrder) {
    // Few distinct f values make long runs of equal f, whose order the table's bisection
    // decides; pushes alone into one run spend the ranks between neighbours again and
    // again. A waypoint pushed while in the table leaves it first.
    const int kWaypoints = 300;
    struct Case {
        const char* name;
        int distinct;  // f values 1 .. distinct
        int pushShare; // of 100 operations
        int operations;
    } cases[] = {
        {"one f, pushes only", 1, 100, kWaypoints},
        {"one f", 1, 70, 5000},
        {"three f", 3, 60, 5000},
        {"f 0 and 1", 2, 55, 5000},
        {"many f", 100000, 60, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(3);
        QnWaypointOpenTable table;
        LiteralOpenTable literal;
        std::vector<bool> held(kWaypoints, false);
        // Twice over one table object: the second round starts from a reset that
        // leaves entries behind.
        for (int round = 0; round < 2; ++round) {
            table.reset(kWaypoints);
            literal = LiteralOpenTable();
            held.assign(kWaypoints, false);
            int size = 0;
            for (int op = 0; op < c.operations; ++op) {
                if (static_cast<int>(rng() % 100) < c.pushShare) {
                    const int w = static_cast<int>(rng() % kWaypoints);
                    const float f =
                        static_cast<float>(rng() % c.distinct) + (c.distinct == 2 ? 0 : 1);
                    if (held[w])
                        literal.remove(w);
                    size += !held[w];
                    held[w] = true;
                    literal.push(w, f);
                    table.push(w, f);
                } else {
                    const int w = literal.pop();
                    ASSERT_EQ(table.pop(), w) << "operation " << op;
                    if (w >= 0) {
                        held[w] = false;
                        --size;
                    }
                }
                ASSERT_EQ(table.size(), size);
            }
            if (round == 1) {
                for (int w; (w = literal.pop()) >= 0;)
                    ASSERT_EQ(table.pop(), w);
                EXPECT_EQ(table.pop(), -1);
            }
        }
    }
}
