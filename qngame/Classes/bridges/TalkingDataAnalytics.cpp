/*
 * Adapts the AnalyticsBridge interface to TalkingDataGA, which collects attributes one by one
 * before it sends an event.
 */
#include "TalkingDataAnalytics.h"

#include "bridges/TalkingDataGA.h"

namespace {
class TalkingDataAnalytics : public AnalyticsBridge {
public:
    void onEvent(const std::string& eventId, const Attributes& attributes) override {
        // The attributes must be inserted before onEventNative, which takes whatever is pending;
        // inserted later, they would go out with the next event.
        for (const auto& attribute : attributes)
            TalkingDataGA::insert(attribute.first.c_str(), attribute.second.c_str());
        TalkingDataGA::onEventNative(eventId.c_str());
    }
};
} // namespace

AnalyticsBridge* talkingDataAnalytics() {
    // One instance for the whole process, created on first use; callers must not delete it.
    static TalkingDataAnalytics s_bridge;
    return &s_bridge;
}
