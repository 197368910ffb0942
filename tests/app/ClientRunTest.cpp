// The built client runs the whole start-up on the sample package, from a directory and
// from a zip archive, and ends by itself.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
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
