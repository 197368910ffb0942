/*
 * Runs the game client against a development server started as a child process. The constructor
 * starts the server and gives the client the same scrambling modulus, connectAndReceive opens the
 * connection, and control sends commands over it. Waiting is done by running main-thread frames,
 * because deliveries happen there.
 */
#include "DevServerTest.h"

#include "MainThread.h"
#include "MessageRecorder.h"
#include "QnThread/QnScramble.h"
#include "QnThread/QnThread.h"

namespace {
std::vector<std::string> serverCommand(int modulus, int controlType,
                                       const std::vector<std::string>& extra) {
    // Port 0 lets the system pick a free port, so the real number has to be read from
    // server.port() afterwards.
    std::vector<std::string> command = {QN_DEVSERVER,
                                        "--port",
                                        "0",
                                        "--modulus",
                                        std::to_string(modulus),
                                        "--control-type",
                                        std::to_string(controlType),
                                        "--quiet"};
    command.insert(command.end(), extra.begin(), extra.end());
    return command;
}
} // namespace

DevServerTest::DevServerTest(const std::vector<std::string>& extra)
    : server(serverCommand(kModulus, kControlType, extra)) {
    // This setting belongs to the whole process, which is why the destructor puts the default back
    // for later tests.
    QnNsThread::qnSetScrambleModulus(kModulus);
}

DevServerTest::~DevServerTest() {
    QnNsThread::qnSetScrambleModulus(QnNsThread::kQnScrambleModulusDefault);
}

void DevServerTest::connectAndReceive() {
    ASSERT_GT(server.port(), 0) << server.firstLine();
    net.command("1, '127.0.0.1', " + std::to_string(server.port()));
    net.command("3");
    runFramesUntil([] { return socket().IsConnected(); });
}

void DevServerTest::control(const std::string& commands) {
    // The commands travel as a Lua global, so quotes or line breaks in them need no escaping in
    // the command text.
    net.script().withState([&](lua_State* L) {
        lua_pushlstring(L, commands.data(), commands.size());
        lua_setglobal(L, "serverCommands");
    });
    net.command("2, " + std::to_string(kControlType) + ", 0, 0, 0, 0, serverCommands");
}

QnNsThread::QnConnection& DevServerTest::connection() {
    return QnNsThread::QnThread::QnSharedThread()->connection();
}

void DevServerTest::waitForMessages(size_t count) {
    // One frame can deliver several messages, so the count may be passed without ever being equal.
    runFramesUntil([count] { return MessageRecorder::messages().size() >= count; });
}
