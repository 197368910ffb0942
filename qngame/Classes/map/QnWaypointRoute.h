#pragma once
// A route over the waypoint graph: the waypoints from the entry to the exit, in order.
#include <vector>

struct QnWaypointRoute {
    int count = 0;
    float length = 0;
    std::vector<int> indices;

    void clear() {
        count = 0;
        length = 0;
        indices.clear();
    }
};
