/*
 * Keeps one process-wide bridge that install() replaces without deleting the old one; send()
 * forwards to it, or logs the event as dropped when it is null.
 */
#include "AnalyticsBridge.h"

#include "stage/platform/Log.h"

namespace {
AnalyticsBridge* s_pInstalled = nullptr;
} // namespace

void AnalyticsBridge::send(const std::string& eventId, const Attributes& attributes) {
    if (s_pInstalled)
        s_pInstalled->onEvent(eventId, attributes);
    else
        stage::logPrint(stage::LOG_DEBUG, "Analytics", "no analytics service: %s dropped",
                        eventId.c_str());
}

void AnalyticsBridge::install(AnalyticsBridge* bridge) {
    s_pInstalled = bridge;
}
