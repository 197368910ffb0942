// The console's network thread against real peers on loopback: the tool's pings and
// commands, reconnection, and bad input from the tool.
#include "ToolPeer.h"
#include "devtools/QnRestrict.h"
#include "devtools/QnRestrictSocket.h"
#include "engine/VirtualClock.h"
#include "net/ChildProcess.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"
#include "stage/scheduler/Scheduler.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace stage;

namespace {

class Listener : public Ref {
public:
    void hear(QnRestrictNotify* notify) {
        std::string words = notify->getSeparate(0);
        for (int i = 1; !notify->getSeparate(i).empty(); ++i)
            words += "|" + notify->getSeparate(i);
        heard.push_back(words);
    }
    std::vector<std::string> heard;
};

class ConsoleWireTest : public ::testing::Test {
protected:
    void SetUp() override {
        console = QnRestrict::sharedRestrict();
        console->addListener("hello", &listener, restrict_selector(Listener::hear));
        // A listener under a name no command can have: only the name check keeps it silent.
        console->addListener("hel-lo", &listener, restrict_selector(Listener::hear));
    }
    void TearDown() override { QnRestrict::purgeSharedRestrict(); }

    // Main-thread frames until the listener heard n commands.
    void hearUntil(size_t n) {
        while (listener.heard.size() < n) {
            Director::sharedDirector()->getScheduler()->update(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    Listener listener;
    QnRestrict* console = nullptr;
};

// A tool that never answers: the client gives the connection up after each ping and
// connects again, one cycle (100 + 800 + 200 ms of waits) later.
TEST_F(ConsoleWireTest, AToolThatNeverAnswersSeesReconnectsEvery1100Ms) {
    ToolPeer tool(false);
    stage_test::VirtualClock clock;
    std::mutex mutex;
    std::vector<int64_t> connected;
    int lost = 0;
    LogSink previous = setLogSink([&](int, const std::string&, const std::string& message) {
        std::lock_guard<std::mutex> lock(mutex);
        if (message == "restrict connect successful!")
            connected.push_back(clock.nowMillis());
        else if (message == "restrict not alive!")
            ++lost;
    });
    console->setThreadClock(&clock);
    console->startThread(tool.address().c_str());
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard<std::mutex> lock(mutex);
        if (connected.size() >= 5)
            break;
    }
    console->finishThread();
    setLogSink(previous);
    for (size_t i = 1; i < connected.size(); ++i)
        EXPECT_EQ(connected[i] - connected[i - 1], 1100) << i;
    EXPECT_GE(lost, 4);
    EXPECT_GE(tool.connections(), 5);
}

// What the tool sends wrongly is dropped, and the client goes on taking commands:
// a command longer than the receive buffer, bytes that make no command name, a command
// the tool leaves in the middle of.
TEST_F(ConsoleWireTest, BadInputIsDroppedAndTheClientKeepsRunning) {
    ToolPeer tool(true);
    tool.send("hello " + std::string(5000, 'x'));
    tool.send(""); // the long command's tail arrives alone
    tool.send(std::string("\x01\xff\0zz hello", 11));
    tool.send("hel-lo x");
    tool.sendAndLeave("hello par");
    tool.send("hello ok now");
    console->startThread(tool.address().c_str());
    hearUntil(1);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"ok|now"});
    EXPECT_GE(tool.connections(), 2) << "the client connected again after the tool left";
    console->finishThread();
}

// The developer's console tool of tools/: it answers the pings and sends a script's
// commands one per cycle; names with anything but letters and digits are ignored.
TEST_F(ConsoleWireTest, TheConsoleToolDrivesTheClient) {
    char path[] = "/tmp/qn_console_script_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << "# a script\nhello world\n\nhel-lo ignored\nwait 0.1\nhello again 2\n";
    ChildProcess tool({"/usr/bin/python3", QN_CONSOLE_TOOL, "--port", "0", "--script", path});
    ASSERT_GT(tool.port(), 0) << tool.firstLine();
    console->startThread(("127.0.0.1:" + std::to_string(tool.port())).c_str());
    hearUntil(2);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"world", "again|2"}));
    console->finishThread();
    unlink(path);
}

// The tool's address: a host, and a port (5691 until one is given) that stays as it was
// when none or 0 is given.
TEST(ConsoleAddress, HostAndPort) {
    struct Case {
        const char* address;
        bool taken;
        const char* host;
        int port;
    } cases[] = {
        {"10.0.0.3:6000", true, "10.0.0.3", 6000},  {"10.0.0.2", true, "10.0.0.2", 6000},
        {"10.0.0.4:0", true, "10.0.0.4", 6000},     {"10.0.0.5:", true, "10.0.0.5", 6000},
        {":7000", false, "10.0.0.5", 6000},         {"10.0.0.6:70000", false, "10.0.0.5", 6000},
        {"10.0.0.6:12ab", false, "10.0.0.5", 6000}, {nullptr, false, "10.0.0.5", 6000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qnRestrictSetIp(c.address), c.taken) << (c.address ? c.address : "null");
        EXPECT_EQ(qnRestrictHost(), c.host);
        EXPECT_EQ(qnRestrictPort(), c.port);
    }
}

} // namespace
