#pragma once
// The device services of the platform that the resource check uses (on the phone, the
// application activity and the device and login SDK bridges behind the Java part). The
// platform installs its bridge; without one every query answers as a failed Java lookup
// does (no network, identifier "NOT_ANDROID", platform number 1) and installing logs.
#include <string>

class DeviceBridge {
public:
    enum NetworkType { kNetworkNone = 0, kNetworkWifi = 1, kNetworkMobile = 2 };

    virtual ~DeviceBridge() = default;
    virtual int networkType() = 0;
    // Starts installing the application package file at path.
    virtual void installApk(const std::string& path) = 0;
    virtual std::string deviceIdentifier(int kind) = 0;
    virtual int thirdPlatform() = 0;

    // The installed bridge, or the one answering as a failed lookup.
    static DeviceBridge* current();
    // Installs a bridge (not owned); null removes it.
    static void install(DeviceBridge* bridge);
};
