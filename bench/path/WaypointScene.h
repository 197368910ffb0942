#pragma once
// A large waypoint scene for the benchmarks: 300 box-like polygon walls spread over a
// wide map and 1,000 waypoints set off their corners, the way scenes place them.
#include "map/QnPath.h"

#include <memory>
#include <random>

// Walls and waypoints on a path finder in waypoint mode (connections computed).
std::unique_ptr<QnPath> makeWaypointScene(std::mt19937& rng);
// A point of the map that lies in no wall.
stage::Point freePoint(QnPath& path, std::mt19937& rng);
