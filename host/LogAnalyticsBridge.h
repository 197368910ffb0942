#pragma once
// Stands in for the Java analytics SDK bridge where there is no Java part (the desktop
// host): each event is written to the log instead of being sent.
#include "AnalyticsBridge.h"

class LogAnalyticsBridge : public AnalyticsBridge {
public:
    void onEvent(const std::string& eventId, const Attributes& attributes) override;
};
