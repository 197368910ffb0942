#pragma once
// A* between two waypoints over the connection graph. One node per waypoint; the open
// table gives nodes back in the order of the descending table popped from its end, so
// equal f values leave in the fixed order that the routes depend on.
#include "map/QnWaypointOpenTable.h"
#include "map/QnWaypointRoute.h"

#include <cstdint>
#include <vector>

class QnWaypointGraph;

// One waypoint's node. Its cost from the entry and its standing in the current search
// sit apart in a compact array (QnWaypointSearch::Cost), since every neighbour of every
// node taken from the open set reads them.
struct _QN_MAP_WAYPOINT_NODE_PATH_STRUCT {
    unsigned short index = 0;
    float h = 0, f = 0;
    _QN_MAP_WAYPOINT_NODE_PATH_STRUCT* parent = nullptr;
};

class QnWaypointSearch {
public:
    // Route a -> b. False (route emptied) when b cannot be reached.
    bool search(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route);

private:
    typedef _QN_MAP_WAYPOINT_NODE_PATH_STRUCT Node;
    enum : uint32_t { kNone, kOpen, kClosed };
    struct Cost {
        float g = 0;
        // The search that last touched the node (upper bits) and its set in that search
        // (two low bits): a new search needs no reset of every node.
        uint32_t mark = 0;
    };

    void reset(int count);
    uint32_t mark(uint32_t set) const { return m_generation << 2 | set; }

    std::vector<Node> m_nodes;
    std::vector<Cost> m_costs;
    QnWaypointOpenTable m_open;
    int m_map_waypoints_num = 0;
    uint32_t m_generation = 0;
};
