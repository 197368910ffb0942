#pragma once
// Settings of the development game server, from its command line.
#include <string>

namespace devserver {

struct Options {
    // Loopback only: this server is for development and tests.
    std::string host = "127.0.0.1";
    int port = 7001; // 0 picks a free port, printed at start
    // Shared with the client: the body key is the frame length modulo this.
    int modulus = 251;
    // A client frame of this type carries server commands as its body text.
    int controlType = 9000;
    // Message type of the flood command's class-20 messages.
    int floodType = 2020;
    // Scenario file: what to answer to which message type (see DevScript.h).
    std::string scenario;
    bool quiet = false;
};

// Parses argv; on a bad or unknown flag prints the usage to stderr and returns false.
bool parseOptions(int argc, char** argv, Options& options);

} // namespace devserver
