#pragma once
// Precomputes the route table of a path finder's waypoints (layout in
// qngame/Classes/map/QnPathTable.h). The path finder must be in waypoint mode with its
// polygon walls and waypoints set, so that its connection table is current.
#include <vector>

class QnPath;

// Every unordered pair i <= k gets the route the path finder's own A* finds from i to k.
// Empty when the path finder has no waypoints.
std::vector<unsigned char> QnBuildPathTable(QnPath& path);
