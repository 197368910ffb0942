#pragma once
// A* between two waypoints over the connection graph. One node per waypoint; the open
// table gives nodes back in the order of the descending table popped from its end, so
// equal f values leave in the fixed order that the routes depend on.
#include "map/QnWaypointOpenTable.h"
#include "map/QnWaypointRoute.h"

#include <cstdint>
#include <vector>

class QnWaypointGraph;

struct _QN_MAP_WAYPOINT_NODE_PATH_STRUCT {
    unsigned short index = 0;
    float g = 0, h = 0, f = 0;
    _QN_MAP_WAYPOINT_NODE_PATH_STRUCT* parent = nullptr;
    // Search bookkeeping: the search that last touched the node, and whether it is open
    // or closed in that search. A new search needs no reset of every node.
    uint32_t stamp = 0;
    unsigned char set = 0;
};

class QnWaypointSearch {
public:
    // Route a -> b. False (route emptied) when b cannot be reached.
    bool search(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route);

private:
    typedef _QN_MAP_WAYPOINT_NODE_PATH_STRUCT Node;
    enum : unsigned char { kNone, kOpen, kClosed };

    void reset(int count);
    void pushOpen(Node* node);
    Node* popOpen();

    std::vector<Node> m_nodes;
    QnWaypointOpenTable m_open;
    int m_map_waypoints_num = 0;
    uint32_t m_generation = 0;
};
