// The desktop client: the game library inside a host that plays the phone's Java part.
#include "ClientHost.h"

#include <cstdio>

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "qnclient: %s\n%s", error.c_str(), hostUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(hostUsage(), stdout);
        return 0;
    }
    ClientHost host(options);
    if (!host.start())
        return 1;
    host.runAll();
    host.shutdown();
    return 0;
}
