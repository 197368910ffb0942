#pragma once
// Command line of the desktop client.
#include <string>
#include <vector>

struct HostOptions {
    std::string assets;  // package directory or zip; empty = the sample package built here
    std::string storage; // external-storage root
    int width = 800;
    int height = 480;
    long frames = 0; // 0 = no limit
    double dt = 0;   // fixed frame delta in seconds; 0 = wall clock
    std::string captureDir;
    long captureEvery = 1;
    std::string inputFile;
    std::vector<long> backgroundAt;
    std::vector<long> foregroundAt;
    std::vector<long> recreateContextAt;
    bool skipUpdate = false; // development mode: no resource check
    int network = 1;         // the network the device reports: 0 none, 1 Wi-Fi, 2 mobile data
    std::string console;     // the test console's tool, HOST[:PORT]; empty: no console
    bool window = false;
    std::string windowTitle = "qnclient";
    bool help = false;
};

// Parses argv (without the program name). On failure returns false with a message.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error);

// The text printed for --help.
const char* hostUsage();
