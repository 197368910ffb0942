#pragma once
// What the map's debug overlays draw and the switches that the map script API sets: the
// walk paths the scripts record (client lines and the server line), the last skill and
// virtual-wall rectangles, the debug rectangle size, and the direct-load switch for
// back-map tiles. One state for the process; the scripts and the map use it on the GL
// thread.
#include "stage/base/Geometry.h"

#include <vector>

struct QnMapDebugState {
    static constexpr int kMaxPathLines = 250;

    bool drawWalkPath = false;
    bool drawSyncFrame = false;
    bool drawSkillEffectRect = false;
    int rectWidth = 100;
    int rectHeight = 100;
    // Back-map tiles load synchronously while set.
    bool directLoadRes = false;

    // Client lines recorded since the last drawing; the server's single line.
    std::vector<std::vector<stage::Point>> clientLines;
    std::vector<stage::Point> serverLine;
    stage::Point skillRect[2];
    stage::Point virtualRect[2];

    // Appends a point to the client lines, starting a new one first when asked (at most
    // kMaxPathLines between two drawings; a point with no line to go to is dropped).
    void addClientPoint(const stage::Point& point, bool newLine);
    void addServerPoint(const stage::Point& point, bool newLine);
    void clearPaths();
};

QnMapDebugState& qnMapDebugState();
