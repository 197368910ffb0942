#pragma once
// A* between two waypoints over the connection graph. One node per waypoint; the open
// table gives nodes back in the order of the descending table popped from its end, so
// equal f values leave in the fixed order that the routes depend on.
#include "map/QnWaypointOpenTable.h"
#include "map/QnWaypointRoute.h"

#include <limits>
#include <vector>

class QnWaypointGraph;

// One waypoint's node. Its cost from the entry sits apart in a compact array
// (QnWaypointSearch::m_g), since every neighbour of every node taken from the open set
// reads it, and its f only in the open table.
struct _QN_MAP_WAYPOINT_NODE_PATH_STRUCT {
    unsigned short index = 0;
    float h = 0;
    _QN_MAP_WAYPOINT_NODE_PATH_STRUCT* parent = nullptr;
};

class QnWaypointSearch {
public:
    // Route a -> b. False (route emptied) when b cannot be reached.
    bool search(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route);

private:
    typedef _QN_MAP_WAYPOINT_NODE_PATH_STRUCT Node;
    // The cost of a waypoint that neither the open nor the closed set holds: more than
    // any way there, so the test for a cheaper way needs no test of the sets.
    static constexpr float kUnknown = std::numeric_limits<float>::infinity();

    void reset(int count);

    std::vector<Node> m_nodes;
    std::vector<float> m_g;
    // The waypoints that the last search gave a cost, which the next one sets back.
    std::vector<unsigned short> m_touched;
    int m_touched_count = 0;
    QnWaypointOpenTable m_open;
    int m_map_waypoints_num = 0;
};
