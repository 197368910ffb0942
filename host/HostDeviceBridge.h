#pragma once
// Stands in for the phone's activity and device bridges where there is no Java part (the
// desktop host): the network type comes from a flag, the identifier and the login
// platform are fixed, and installing an application package is logged and ends the run,
// as a phone leaves the application for its installer.
#include "DeviceBridge.h"

class HostDeviceBridge : public DeviceBridge {
public:
    explicit HostDeviceBridge(int networkType) : m_networkType(networkType) {}
    int networkType() override { return m_networkType; }
    void installApk(const std::string& path) override;
    std::string deviceIdentifier(int kind) override;
    int thirdPlatform() override { return 1; }

    bool installRequested() const { return m_installRequested; }

private:
    int m_networkType;
    bool m_installRequested = false;
};
