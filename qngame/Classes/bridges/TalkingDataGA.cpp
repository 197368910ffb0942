/*
 * Collects event attributes in one pending map and sends them to Java with the next event. insert
 * fills the map, and onEventNative empties it.
 */
#include "bridges/TalkingDataGA.h"

#include "bridges/BridgeLog.h"
#include "bridges/JavaStaticCall.h"
#include "stage/platform/Log.h"

#include <map>
#include <string>

namespace {
const char* const kTag = "TalkingDataGA";

std::map<std::string, std::string>& pending() {
    static std::map<std::string, std::string> s_attributes;
    return s_attributes;
}
} // namespace

void TalkingDataGA::insert(const char* key, const char* value) {
    // A std::string cannot be built from a null pointer, so a null key is refused here and a null
    // value becomes an empty text below. A repeated key keeps its last value: level=3 and then
    // level=4 leaves one entry, 4.
    if (!key) {
        stage::logPrint(stage::LOG_ERROR, kTag, "insert: an attribute without a key dropped");
        return;
    }
    pending()[key] = value ? value : "";
}

void TalkingDataGA::onEventNative(const char* eventId) {
    logBridgeOperation(kTag, "onEvent");
    std::map<std::string, std::string> attributes;
    // The swap empties the pending map before the Java lookup, so the attributes are gone even if
    // the lookup fails and cannot leak into a later event. An event without attributes is still
    // sent, with an empty map.
    attributes.swap(pending());
    if (attributes.empty())
        stage::logPrint(stage::LOG_DEBUG, kTag, "maps is empty!!!");
    else
        stage::logPrint(stage::LOG_DEBUG, kTag, "maps size = %zu", attributes.size());
    JavaStaticCall call("com/tendcloud/tenddata/TalkingDataGA", "onEvent",
                        "(Ljava/lang/String;Ljava/util/Map;)V");
    if (call)
        call.callVoid(call.text(eventId), call.textMap(attributes));
}
