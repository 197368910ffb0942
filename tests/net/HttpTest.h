#pragma once
// A local HTTP server started for the test, and the engine's client torn down after it.
#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The command that starts the local HTTP server with extra arguments.
std::vector<std::string> httpServerCommand(const std::vector<std::string>& extra = {});

class HttpTest : public ::testing::Test {
protected:
    HttpTest();
    ~HttpTest() override;

    // The server's address followed by path.
    std::string url(const std::string& path) const;
    // A URL on a port where nothing listens.
    static std::string refusedUrl();
    // Byte i of the server's /bytes body.
    static std::vector<char> pattern(size_t from, size_t to);

    ChildProcess server;
};
