/*
 * installApk only logs and sets a flag; ClientHost::runFrame reads it after the frame and stops
 * the loop.
 */
#include "HostDeviceBridge.h"

#include "stage/platform/Log.h"

void HostDeviceBridge::installApk(const std::string& path) {
    stage::logPrint(stage::LOG_INFO, "qnclient", "install the application package %s; the run ends",
                    path.c_str());
    m_installRequested = true;
}

std::string HostDeviceBridge::deviceIdentifier(int kind) {
    return "desktop-host-" + std::to_string(kind);
}
