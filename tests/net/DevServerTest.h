#pragma once
// The client connected to a development game server started for the test. Both sides
// use a scrambling modulus other than the default, so that the setting is shown to be
// the one in force.
#include "ChildProcess.h"
#include "QnThread/QnConnection.h"
#include "ScriptedNet.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class DevServerTest : public ::testing::Test {
protected:
    static constexpr int kModulus = 97;
    static constexpr int kControlType = 9000;

    // extra: more arguments for the server.
    explicit DevServerTest(const std::vector<std::string>& extra = {});
    ~DevServerTest() override;

    // Commands 1 and 3, then waits until connected.
    void connectAndReceive();
    // Sends the server commands (see tools/devserver/DevScript.h) as a control message.
    void control(const std::string& commands);
    // Runs frames until at least count messages were delivered.
    void waitForMessages(size_t count);
    // The connection the commands drive.
    static QnNsThread::QnConnection& connection();
    static CClientSocket& socket() { return connection().socket(); }

    ChildProcess server;
    ScriptedNet net;
};
