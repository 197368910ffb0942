#pragma once
// Step-by-step movement on a map: straight runs in one of four directions, and the
// joystick step that glides along a wall instead of sticking to it. Only the path
// finder's collision tests are used, so cell-search and waypoint maps behave alike.
// A null path finder stands for "no current map".
#include "stage/base/Geometry.h"

#include <vector>

class QnPath;

enum QnMoveDirection {
    QN_MOVE_UP = 1,    // +y
    QN_MOVE_DOWN = 2,  // -y
    QN_MOVE_LEFT = 3,  // -x
    QN_MOVE_RIGHT = 4, // +x
};

// Advances unit by unit up to `steps` probes and stops before the first blocked probe;
// a free run of m probes moves m - 1 units. Returns the point itself without a map, for
// steps < 1, and (with a log line) for a direction outside 1-4.
stage::Point QnDirectionStep(QnPath* path, const stage::Point& point, int direction, int steps,
                             int mask);

// One joystick step of `length` units along `direction`: the whole step when it is free,
// else the farthest free point along it, else a slide along the blocking border.
stage::Point QnSlidingStep(QnPath* path, const stage::Point& start, const stage::Point& direction,
                           int length, int mask);

// Up to five sliding steps that together cover `distance` (each asks for the rest plus
// 10 units). Returns the points reached, none when no step makes progress.
std::vector<stage::Point> QnMultiStepMove(QnPath* path, const stage::Point& start,
                                          const stage::Point& direction, float distance, int mask);
