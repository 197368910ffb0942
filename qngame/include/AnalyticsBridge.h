#pragma once
// The analytics service of the platform (on the phone, the analytics SDK behind the
// Java part). Native code sends events through the installed bridge.
#include <map>
#include <string>

class AnalyticsBridge {
public:
    using Attributes = std::map<std::string, std::string>;

    virtual ~AnalyticsBridge() = default;
    virtual void onEvent(const std::string& eventId, const Attributes& attributes) = 0;

    // The installed bridge; the logging stand-in until a platform installs its own.
    static AnalyticsBridge* shared();
    // Installs a bridge (not owned); null restores the stand-in.
    static void install(AnalyticsBridge* bridge);
};
