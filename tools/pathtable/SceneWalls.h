#pragma once
// Reads what the route table depends on from a scene description: its polygon walls
// ("polywallmember") and its waypoints ("waypoint"), into a path finder in waypoint mode.
#include <string>

class QnPath;

// False with a message in `error` when the file cannot be parsed.
bool QnLoadSceneWalls(const std::string& file, QnPath& path, std::string& error);
