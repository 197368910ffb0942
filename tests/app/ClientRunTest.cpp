// The built client runs the whole start-up on the sample package, from a directory and
// from a zip archive, and ends by itself; the demo script runs it against the development
// game server.
#include "WaveAnalysis.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct PackageCase {
    const char* name;
    const char* package;
};
void PrintTo(const PackageCase& c, std::ostream* os) {
    *os << c.name;
}

class ClientRun : public ::testing::TestWithParam<PackageCase> {};

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The port in the development server's "listening on 127.0.0.1:PORT" line, or 0.
int listeningPort(const std::string& serverLog) {
    const std::string mark = "listening on 127.0.0.1:";
    const size_t at = serverLog.find(mark);
    return at == std::string::npos ? 0 : std::atoi(serverLog.c_str() + at + mark.size());
}

bool acceptsConnections(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

} // namespace

TEST_P(ClientRun, ReachesTheMainModule) {
    char dir[] = "/tmp/qn_client_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string root = dir;
    const std::string log = root + "/client.log";
    const std::string command = std::string(QN_CLIENT) + " --assets " + GetParam().package +
                                " --storage " + root + "/storage --frames 300 --dt 0.0333333" +
                                " --skip-update 2>" + log;
    int status = std::system(command.c_str());
    std::string text = readAll(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("D/JNI_MAIN: daemon path:flag(" + root + "/storage/flag.txt)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("D/lua: QnMain: the first scene is up"), std::string::npos) << text;
    EXPECT_EQ(text.find("[LUA ERROR]"), std::string::npos) << text;
    std::system(("rm -rf " + root).c_str());
}

INSTANTIATE_TEST_SUITE_P(App, ClientRun,
                         ::testing::Values(PackageCase{"Directory",
                                                       QN_BINARY_DIR "/sample/package"},
                                           PackageCase{"Zip", QN_BINARY_DIR "/sample/package.zip"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What `./qn demo` shows, read from its logs: the modules loaded by the work job, the login
// answered with the role list, the ping pair, the chat lines masked by the keyword
// filter, and the line typed into the chat bar's input and said with return. The script
// stops its server however the client ends.
TEST(DemoRun, LogsInShowsTheRolesAndStopsItsServer) {
    char dir[] = "/tmp/qn_demo_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string out = dir;
    // The script empties its output folder first, so its own output goes beside it.
    const std::string transcript = out + ".txt";
    const std::string command = std::string("QN_DEMO_BUILD=") + QN_BINARY_DIR +
                                " QN_DEMO_OUT=" + out + " QN_DEMO_CAPTURE_EVERY=105 " +
                                QN_SOURCE_DIR "/scripts/demo.sh >" + transcript + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string client = readAll(out + "/client.log");
    const std::string server = readAll(out + "/server.log");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(transcript);

    for (const char* line : {
             "D/lua: QnMain: the first scene is up",
             "D/lua: QnMain: modules loaded 4/4",
             "D/lua: RoleBoard: 3 roles: Aria, Borin, Cyra",
             "D/lua: MapNames: 3 names over the map in one label batch: Aria, Borin, Cyra",
             "D/lua: QnMain: network delay ",
             "shown \"welcome back! ready to beat that ** of a boss?\"",
             "shown \"北门见，别迟到！\"",
             "shown \"see you at the north gate\"",
             "D/lua: ChatBox: input returned \"good luck out there!\"",
             "D/lua: ChatBox: demo typed \"good luck out there!\", shown \"good luck out there!\"",
             "shown \"no ** tricks this time, you **\"",
         })
        EXPECT_TRUE(contains(client, line)) << line << "\n" << client;
    EXPECT_FALSE(contains(client, "[LUA ERROR]")) << client;
    EXPECT_FALSE(contains(client, "E/lua")) << client;
    EXPECT_TRUE(contains(server, "got type 1001")) << server;
    // The server holds the pong back 60 ms: half the real round trip, whatever the dt.
    const std::string delay = "network delay ";
    const size_t at = client.find(delay);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(std::atoi(client.c_str() + at + delay.size()), 30) << client.substr(at, 40);
    EXPECT_FALSE(readAll(out + "/frames/frame_000000.png").empty());
    // Headless, the sound goes to the storage root's wave file, and the theme is in it:
    // some window is loud (with one tone asked for, a loud window is tone 0).
    audio_test::Wave wave;
    ASSERT_TRUE(audio_test::readWave(out + "/storage/audio.wav", wave));
    const std::vector<int> windows = audio_test::toneWindows(wave, {523}, 2048);
    EXPECT_NE(std::find(windows.begin(), windows.end(), 0), windows.end());

    const int port = listeningPort(server);
    ASSERT_GT(port, 0) << server;
    EXPECT_FALSE(acceptsConnections(port));
    std::system(("rm -rf " + out + " " + transcript).c_str());
}
