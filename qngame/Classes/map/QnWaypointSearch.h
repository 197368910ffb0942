#pragma once
// A* between two waypoints over the connection graph. One node per waypoint; the open
// table is kept sorted by descending f and popped from its end, so equal f values leave
// in a fixed order that the routes depend on.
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
    Node* node(int index);
    void pushOpen(Node* node);
    Node* popOpen();
    void removeOpen(Node* node);

    std::vector<Node> m_nodes;
    // The open table as two parallel arrays, f and waypoint, so that the bisection reads
    // no node and an insertion moves six bytes an entry.
    std::vector<float> m_open_f;
    std::vector<unsigned short> m_open_table;
    int m_scene_order_opentable_num = 0;
    int m_map_waypoints_num = 0;
    uint32_t m_generation = 0;
};
