/*
 * Starts a local HTTP server for each test and supplies its addresses and the bytes to expect from
 * it.
 */
#include "HttpTest.h"

#include "LoopbackPort.h"

#include "stage/network/HttpClient.h"

HttpTest::HttpTest() : server(httpServerCommand()) {}

HttpTest::~HttpTest() {
    // Runs before the server member is destroyed, so the client is gone while its server still
    // exists.
    stage::HttpClient::destroyInstance();
}

std::vector<std::string> httpServerCommand(const std::vector<std::string>& extra) {
    std::vector<std::string> command = {"/usr/bin/python3",
                                        QN_SOURCE_DIR "/tests/net/http_test_server.py"};
    command.insert(command.end(), extra.begin(), extra.end());
    return command;
}

std::string HttpTest::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.port()) + path;
}

std::string HttpTest::refusedUrl() {
    return "http://127.0.0.1:" + std::to_string(unusedLoopbackPort()) + "/text";
}

std::vector<char> HttpTest::pattern(size_t from, size_t to) {
    std::vector<char> bytes;
    // The range excludes to. Values depend on the absolute index, so a tail can be compared
    // directly: byte 0 is 3, byte 1 is 10, and byte 37 is 262 % 256 = 6.
    for (size_t i = from; i < to; ++i)
        bytes.push_back(static_cast<char>((7 * i + 3) % 256));
    return bytes;
}
