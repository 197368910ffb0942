/*
 * Joins an event's attributes as "key=value" pairs separated by commas and writes them with the
 * event id to the debug log.
 */
#include "LogAnalyticsBridge.h"

#include "stage/platform/Log.h"

void LogAnalyticsBridge::onEvent(const std::string& eventId, const Attributes& attributes) {
    std::string text;
    for (const auto& attribute : attributes) {
        if (!text.empty())
            text += ", ";
        text += attribute.first + "=" + attribute.second;
    }
    stage::logPrint(stage::LOG_DEBUG, "Analytics", "event %s {%s}", eventId.c_str(), text.c_str());
}
