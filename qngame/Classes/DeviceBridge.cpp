/*
 * Hands out the installed platform bridge, or a built-in fallback while none is installed, so
 * current never returns null.
 */
#include "DeviceBridge.h"

#include "stage/platform/Log.h"

namespace {
class NoDeviceBridge : public DeviceBridge {
public:
    int networkType() override { return kNetworkNone; }
    void installApk(const std::string& path) override {
        stage::logPrint(stage::LOG_ERROR, "QN_MAP", "no platform to install %s", path.c_str());
    }
    std::string deviceIdentifier(int) override { return "NOT_ANDROID"; }
    int thirdPlatform() override { return 1; }
};

NoDeviceBridge s_none;
DeviceBridge* s_installed = nullptr;
} // namespace

DeviceBridge* DeviceBridge::current() {
    return s_installed ? s_installed : &s_none;
}

// The pointer is kept as given and never deleted here; null brings the fallback back.
void DeviceBridge::install(DeviceBridge* bridge) {
    s_installed = bridge;
}
