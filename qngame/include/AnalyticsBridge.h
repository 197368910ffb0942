#pragma once
// The analytics service of the platform (on the phone, the analytics SDK behind the
// Java part). The platform installs its bridge; native code sends events through send(),
// which drops them while no bridge is installed.
#include <map>
#include <string>

class AnalyticsBridge {
public:
    using Attributes = std::map<std::string, std::string>;

    virtual ~AnalyticsBridge() = default;
    virtual void onEvent(const std::string& eventId, const Attributes& attributes) = 0;

    static void send(const std::string& eventId, const Attributes& attributes);
    // Installs a bridge (not owned); null removes it.
    static void install(AnalyticsBridge* bridge);
};
