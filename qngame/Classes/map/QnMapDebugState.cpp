/*
 * Keeps one process-wide debug record, in which client points gather in many lines and server
 * points in a single one.
 */
#include "map/QnMapDebugState.h"

QnMapDebugState& qnMapDebugState() {
    static QnMapDebugState state;
    return state;
}

void QnMapDebugState::addClientPoint(const stage::Point& point, bool newLine) {
    // At the cap no line is opened and the point extends the last one.
    if (newLine && clientLines.size() < static_cast<size_t>(kMaxPathLines))
        clientLines.emplace_back();
    if (!clientLines.empty())
        clientLines.back().push_back(point);
}

void QnMapDebugState::addServerPoint(const stage::Point& point, bool newLine) {
    if (newLine)
        serverLine.clear();
    serverLine.push_back(point);
}

void QnMapDebugState::clearPaths() {
    clientLines.clear();
    serverLine.clear();
}
