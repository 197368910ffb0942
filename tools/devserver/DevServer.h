#pragma once
// The development server's loop: listens on loopback and serves its clients, one
// command or message at a time.
#include "DevOptions.h"
#include "DevScript.h"

namespace devserver {

class Server {
public:
    Server(const Options& options, const Scenario& scenario)
        : m_options(options), m_scenario(scenario) {}

    // Binds and listens; the bound port, or -1 after printing why it failed.
    int listen();
    // Serves for ever.
    void serve();

private:
    const Options& m_options;
    const Scenario& m_scenario;
    int m_listener = -1;
};

} // namespace devserver
