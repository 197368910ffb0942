#include "AnalyticsBridge.h"

#include "LogAnalyticsBridge.h"

namespace {
AnalyticsBridge* s_pInstalled = nullptr;
} // namespace

AnalyticsBridge* AnalyticsBridge::shared() {
    static LogAnalyticsBridge standIn;
    return s_pInstalled ? s_pInstalled : &standIn;
}

void AnalyticsBridge::install(AnalyticsBridge* bridge) {
    s_pInstalled = bridge;
}
