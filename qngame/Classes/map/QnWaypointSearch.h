#pragma once
// A* between two waypoints over the connection graph. One node per waypoint; the open
// table is kept sorted by descending f and popped from its end, so equal f values leave
// in a fixed order that the routes depend on.
#include "map/QnWaypointRoute.h"

#include <vector>

class QnWaypointGraph;

struct _QN_MAP_WAYPOINT_NODE_PATH_STRUCT {
    unsigned short open_pos = 0;
    unsigned short index = 0;
    float g = 0, h = 0, f = 0;
    _QN_MAP_WAYPOINT_NODE_PATH_STRUCT* parent = nullptr;
};

class QnWaypointSearch {
public:
    // Route a -> b. False (route emptied) when b cannot be reached.
    bool search(const QnWaypointGraph& graph, int a, int b, QnWaypointRoute& route);

private:
    typedef _QN_MAP_WAYPOINT_NODE_PATH_STRUCT Node;

    void reset(int count);
    void pushOpen(Node* node);
    Node* popOpen();
    void removeOpen(Node* node);

    std::vector<Node> m_nodes;
    std::vector<Node*> m_open_table;
    int m_scene_order_opentable_num = 0;
    int m_map_waypoints_num = 0;
    std::vector<Node*> m_open_lookup, m_closed_lookup;
};
