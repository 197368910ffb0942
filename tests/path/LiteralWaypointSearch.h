#pragma once
// The waypoint route as first written, kept as the reference the fast search must match:
// nodes reset per search, and the open table an array sorted by descending f, popped
// from its end, with insertion by plain bisection (the first probe of equal f takes the
// new node) and removal by shifting.
#include "map/QnWaypointGraph.h"
#include "map/QnWaypointRoute.h"

#include <utility>
#include <vector>

class LiteralOpenTable {
public:
    void push(int waypoint, float f);
    // The waypoint at the table's end, taken out; -1 when the table is empty.
    int pop();
    void remove(int waypoint);

private:
    std::vector<std::pair<int, float>> m_table; // waypoint, f
};

bool literalWaypointRoute(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route);
