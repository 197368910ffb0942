// qn_devserver: a development game server on loopback. It speaks the game's frame and
// scramble rule, answers 1009 with 1010, sends scripted messages encoded by the game's
// message classes and injects faults on request (see DevScript.h).
#include "DevOptions.h"
#include "DevScript.h"
#include "DevServer.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    devserver::Options options;
    if (!devserver::parseOptions(argc, argv, options))
        return 2;
    devserver::Scenario scenario;
    try {
        if (!options.scenario.empty())
            scenario = devserver::loadScenario(options.scenario);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qn_devserver: %s\n", error.what());
        return 1;
    }
    devserver::Server server(options, scenario);
    const int port = server.listen();
    if (port < 0)
        return 1;
    // The first line of standard output tells a starting test where to connect.
    std::printf("qn_devserver listening on %s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);
    server.serve();
    return 0;
}
