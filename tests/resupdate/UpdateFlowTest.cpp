// The resource check end to end: the real start-up in the desktop host, the real HTTP
// client against the development update server, timers in virtual time.
#include "AppTestSupport.h"
#include "ResTestSupport.h"
#include "UpdateServerProcess.h"

#include "AppEntries.h"
#include "AppResVerify.h"
#include "DeviceBridge.h"
#include "engine/VirtualClock.h"
#include "resverify/ResName.h"
#include "stage/base/Array.h"
#include "stage/director/Director.h"
#include "stage/io/FileUtils.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using packager::Resource;
using restest::readFile;

namespace {

// Every text of the scene is its own key, so that a test reads which text is shown;
// the formats carry their conversions.
const char* const kStrings = R"(
QN_STAGE_FRAMES_PER_SECOND = 20
setmetatable(_G, {__index = function(_, key)
    if type(key) == "string" and key:find("^QN_RES_STRING") then return key end
end})
QN_RES_STRING_DOWNLOADING_PLEASE_WAIT_UPDATING = "updating %d/%d"
QN_RES_STRING_DOWNLOADING_PLEASE_WAIT = "unpacking %d/%d"
QN_RES_STRING_DOWNLOADING_FIRST_TIME_INITIALIZE = "first time %d"
QN_RES_STRING_DOWNLOADING_CLEAN_SPACES = "clean %d MB"
QN_RES_STRING_DOWNLOADING_CURRENT_VERSION = "current %s"
QN_RES_STRING_DOWNLOADING_LATEST_VERSION = "latest %s"
QN_RES_STRING_TALVEN_TITLE = "Tip: "
for i = 1, 45 do _G[string.format("QN_RES_STRING_TALVEN_TIP%02d", i)] = "tip " .. i end
)";

// Where the dialog's buttons are, in surface pixels (y downwards) of an 800 x 480 surface.
const float kYes[2] = {329, 240};
const float kExit[2] = {375, 240};

class UpdateFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppResVerify::resetProcessState();
        stage::Clock::setTimer(&m_clock);
        for (const char* button : {"confirm_yes", "confirm_exit", "tuichuyouxi"})
            m_app.writePicture(std::string("assets/resverify/") + button + ".png", 40, 40,
                               0xff20a020);
    }
    void TearDown() override { stage::Clock::setTimer(nullptr); }

    bool start(int network = 1) {
        m_app.writeFile("assets/resverify/string_in_res_verify.lua",
                        std::string(kStrings) + "QN_UPDATE_SERVER_URL = \"" + m_server.baseUrl() +
                            "\"\n");
        m_app.options().skipUpdate = false;
        m_app.options().network = network;
        return m_app.start() && runUntil([this] { return scene() != nullptr; });
    }
    std::string res(const std::string& name) const {
        return m_app.storagePath() + "/qngame/" + name;
    }

    AppResVerify* scene() {
        stage::Scene* running = stage::Director::sharedDirector()->getRunningScene();
        if (!running || !running->getChildren())
            return nullptr;
        for (unsigned int i = 0; i < running->getChildren()->count(); ++i)
            if (auto* found = dynamic_cast<AppResVerify*>(running->getChildren()->objectAtIndex(i)))
                return found;
        return nullptr;
    }
    int state() {
        AppResVerify* s = scene();
        return s ? s->getState() : -1;
    }
    std::string dialog() {
        AppResVerify* s = scene();
        return s ? s->getConfirmText() : std::string();
    }

    // One frame at a time, 50 ms of timer time each, with a breath of real time for the
    // HTTP client's thread, until done() holds or the application ends.
    bool runUntil(const std::function<bool()>& done, long maxFrames = 40000) {
        for (long i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            if (!m_app.host().runFrame()) {
                m_ended = true;
                return done();
            }
            m_clock.advanceMillis(50);
            usleep(500);
        }
        return done();
    }
    void tap(const float at[2]) {
        const int ids[1] = {0};
        const float xs[1] = {at[0]}, ys[1] = {at[1]};
        appTouchesBegin(1, ids, xs, ys);
        appTouchesEnd(1, ids, xs, ys);
    }
    bool mainRan() { return m_log.contains("QnMain ran"); }
    // The steps the scene reported to the analytics hook, in order.
    std::vector<int> analyticsSteps() const {
        const std::string prefix = "TAG: sendUserDataCollect kind 0 step ";
        std::vector<int> steps;
        for (const std::string& line : m_log.lines())
            if (line.rfind(prefix, 0) == 0)
                steps.push_back(std::stoi(line.substr(prefix.size())));
        return steps;
    }

    bool m_ended = false; // the client stopped running frames
    stage_test::VirtualClock m_clock;
    LogRecorder m_log;
    restest::UpdateServerProcess m_server;
    AppRun m_app;
};

} // namespace

// Whatever the lists hold, an apk URL and name lead to the new-application dialog; yes
// downloads the package into the resource directory and asks the platform to install it.
TEST_F(UpdateFlowTest, NewApplicationPackage) {
    const std::string dir = m_server.addVersion(
        "v1",
        "apk_version = 1.2.0\napk_url = {files}qngame_1.2.0.apk\napk_name = qngame_1.2.0.apk\n"
        "download_urls = {files}a.zip\ndownload_names = a.zip\nuncompress_names = a.zip\n");
    ASSERT_TRUE(packager::writeFile(dir + "/qngame_1.2.0.apk", std::string(3000, 'k')));
    ASSERT_TRUE(m_server.start());
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([this] { return state() == 5; }));
    EXPECT_EQ(dialog(), "QN_RES_STRING_DOWNLOADING_VERSION_INVALID");
    tap(kYes);
    ASSERT_TRUE(runUntil([this] { return m_ended; }));
    EXPECT_TRUE(m_log.contains("install the application package"));
    EXPECT_EQ(readFile(res("qngame_1.2.0.apk")), std::string(3000, 'k'));
    EXPECT_TRUE(m_server.requests("a.zip").empty());
    EXPECT_FALSE(mainRan());
}

// No downloads: straight to unpacking, and with nothing to unpack straight to the end,
// where the main module runs.
TEST_F(UpdateFlowTest, EmptyListsGoStraightToTheGame) {
    m_server.addVersion("v1", "latest_version = 7\n");
    ASSERT_TRUE(m_server.start());
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([this] { return mainRan(); }));
    EXPECT_EQ(state(), 30);
    EXPECT_EQ(m_server.awaitRequests("packages=0", 1), 1u);
    EXPECT_EQ(m_server.awaitRequests("pck=0", 1), 1u);
    // The answer hid the spinner.
    EXPECT_FALSE(scene()->getSpinner()->isVisible());
}

// While no answer has come, the spinner beside the connecting label shows the frames of
// its sheet in name order, 0.2 s (four frames of 50 ms) each, over and over.
TEST_F(UpdateFlowTest, SpinnerTurnsWhileTheQueryIsUnanswered) {
    m_app.writeFile("assets/resverify/loading.cbp", "texture loading.png\n"
                                                    "frame b 10 0 10 10\n"
                                                    "frame c 20 0 10 10\n"
                                                    "frame a 0 0 10 10\n");
    m_app.writePicture("assets/resverify/loading.png", 30, 10, 0xffffffff);
    m_server.addVersion("v1", "latest_version = 7\n");
    ASSERT_TRUE(m_server.start({"hang:packages"}));
    ASSERT_TRUE(start());
    const stage::Sprite* spinner = scene()->getSpinner();
    EXPECT_EQ(spinner->getPosition(), stage::Point(772, 82));
    // The frame shown, frame after frame, as runs of one frame's x in the atlas.
    std::vector<std::pair<float, int>> runs;
    for (int i = 0; i < 40; ++i) {
        const float x = spinner->getTextureRect().origin.x;
        if (runs.empty() || runs.back().first != x)
            runs.push_back({x, 0});
        ++runs.back().second;
        ASSERT_TRUE(m_app.host().runFrame());
    }
    EXPECT_TRUE(spinner->isVisible());
    ASSERT_GE(runs.size(), 9u);
    for (size_t i = 1; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].first, std::fmod(runs[i - 1].first + 10, 30)) << i;
        if (i + 1 < runs.size()) { // whole runs: the first and the last are cut
            EXPECT_NEAR(runs[i].second, 4, 1) << i;
        }
    }
}

// A partly downloaded file resumes 256 bytes before its end, or at its end when it is
// that short; the finished files are whole and digest-checked.
TEST_F(UpdateFlowTest, DownloadsResume) {
    const std::string dir = m_server.addVersion(
        "v1", "download_urls = {files}a.bin;{files}b.bin\ndownload_names = a.bin;b.bin\n"
              "download_md5s = auto\n");
    std::string a(5000, '\0'), b(900, '\0');
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<char>(i * 7);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>(i * 13);
    ASSERT_TRUE(packager::writeFile(dir + "/a.bin", a));
    ASSERT_TRUE(packager::writeFile(dir + "/b.bin", b));
    ASSERT_TRUE(packager::writeFile(res("a.bin"), a.substr(0, 1000)));
    ASSERT_TRUE(packager::writeFile(res("b.bin"), b.substr(0, 200)));
    ASSERT_TRUE(m_server.start());
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([this] { return mainRan(); }));
    ASSERT_EQ(m_server.awaitRequests("/a.bin", 1), 1u);
    ASSERT_EQ(m_server.awaitRequests("/b.bin", 1), 1u);
    EXPECT_NE(m_server.requests("/a.bin")[0].find("range=bytes=744-"), std::string::npos);
    EXPECT_NE(m_server.requests("/b.bin")[0].find("range=bytes=200-"), std::string::npos);
    EXPECT_NE(m_server.requests("/a.bin")[0].find("?desktop-host-2*"), std::string::npos);
    EXPECT_TRUE(readFile(res("a.bin")) == a);
    EXPECT_TRUE(readFile(res("b.bin")) == b);
}

// Five automatic retries in all, then the dialog; its button downloads again.
TEST_F(UpdateFlowTest, FiveRetriesThenTheDialog) {
    const std::string dir =
        m_server.addVersion("v1", "download_urls = {files}a.bin\ndownload_names = a.bin\n");
    ASSERT_TRUE(packager::writeFile(dir + "/a.bin", "data"));
    ASSERT_TRUE(m_server.start({"error:7"}));
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([this] { return state() == 24 && !dialog().empty(); }));
    EXPECT_EQ(dialog(), "QN_RES_STRING_DOWNLOADING_NETWORK_ERROR");
    EXPECT_EQ(m_server.awaitRequests("/a.bin", 6), 6u);
    tap(kYes);
    ASSERT_TRUE(runUntil([this] { return state() == 24 && !dialog().empty(); }));
    EXPECT_EQ(m_server.awaitRequests("/a.bin", 7), 7u);
    tap(kYes);
    ASSERT_TRUE(runUntil([this] { return mainRan(); }));
    EXPECT_EQ(readFile(res("a.bin")), "data");
}

// A transfer cut short, a wrong total length or a wrong digest is a failed download: the
// file is resumed (or, with a wrong digest, fetched anew) until it is whole, or the
// retries run out.
struct FaultCase {
    const char* fault;
    const char* md5;
    bool whole;
    size_t minRequests;
};

class FaultyTransferTest : public UpdateFlowTest,
                           public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultyTransferTest, IsRetried) {
    std::string data(5000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31);
    const FaultCase& c = GetParam();
    const std::string dir = m_server.addVersion(
        "v1", std::string("download_urls = {files}a.bin\ndownload_names = a.bin\n") +
                  (*c.md5 ? std::string("download_md5s = ") + c.md5 + "\n" : std::string()));
    ASSERT_TRUE(packager::writeFile(dir + "/a.bin", data));
    ASSERT_TRUE(
        m_server.start(*c.fault ? std::vector<std::string>{c.fault} : std::vector<std::string>{}));
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([this] { return mainRan() || (state() == 24 && !dialog().empty()); }));
    if (c.whole) {
        EXPECT_TRUE(mainRan());
        EXPECT_TRUE(readFile(res("a.bin")) == data);
        EXPECT_GE(m_server.awaitRequests("/a.bin", c.minRequests), c.minRequests);
    } else {
        EXPECT_EQ(dialog(), "QN_RES_STRING_DOWNLOADING_NETWORK_ERROR");
        EXPECT_EQ(m_server.awaitRequests("/a.bin", 6), 6u);
        EXPECT_FALSE(mainRan());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyTransferTest,
                         ::testing::Values(FaultCase{"cut:2000", "auto", true, 3},
                                           FaultCase{"wrong-length:10", "", false, 6},
                                           FaultCase{"", "00000000000000000000000000000000", false,
                                                     6},
                                           FaultCase{"slow:1500", "auto", true, 1}));

// The first start copies the pieces shipped in the application into the packages; a
// packages query that never answers then ends in the connection-failed dialog on the
// second five-second tick.
TEST_F(UpdateFlowTest, FirstTimeCopyThenUnansweredQuery) {
    const std::vector<Resource> shipped = {{"lua/a.lua", std::string(3000, 'a')},
                                           {"lua/b.lua", std::string(3000, 'b')},
                                           {"resuser/UI/c.png", "c"}};
    ASSERT_TRUE(packager::writeApkPieces(m_app.packagePath() + "/assets", shipped, "1.0", 4000));
    ASSERT_TRUE(std::filesystem::exists(m_app.packagePath() + "/assets/lua1.mpq"));
    m_server.addVersion("v1", "apk_res = true\n");
    ASSERT_TRUE(m_server.start({"hang:packages"}));
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([this] { return state() == 1; }));
    ASSERT_EQ(m_server.awaitRequests("apkRes=1.0&", 1), 1u);
    EXPECT_EQ(restest::packageContents(res("lua.mpq")),
              restest::contentsOf({shipped[0], shipped[1]}));
    EXPECT_EQ(restest::packageContents(res("ui.mpq")), restest::contentsOf({shipped[2]}));
    long frames = 0;
    ASSERT_TRUE(runUntil([&] { return ++frames && state() == 3; }));
    // Two ticks of 5 s at 50 ms a frame, counted from the scene's start.
    EXPECT_LE(frames, 201);
    ASSERT_TRUE(runUntil([this] { return !dialog().empty(); }));
    EXPECT_EQ(dialog(), "QN_RES_STRING_DOWNLOADING_CONNECT_FAILED");
}

// With mobile data only, the first download shows the Wi-Fi warning; after yes the
// others start without it.
TEST_F(UpdateFlowTest, MobileDataWarnsOnce) {
    const std::string dir = m_server.addVersion(
        "v1", "download_urls = {files}a.bin;{files}b.bin\ndownload_names = a.bin;b.bin\n");
    ASSERT_TRUE(packager::writeFile(dir + "/a.bin", "A"));
    ASSERT_TRUE(packager::writeFile(dir + "/b.bin", "B"));
    ASSERT_TRUE(m_server.start());
    ASSERT_TRUE(start(DeviceBridge::kNetworkMobile));
    ASSERT_TRUE(runUntil([this] { return state() == 4 && !dialog().empty(); }));
    EXPECT_EQ(dialog(), "QN_RES_STRING_DOWNLOADING_RECOMMAND_WLAN\n"
                        "QN_RES_STRING_DOWNLOADING_WLAN_NOT_OPEN\n"
                        "QN_RES_STRING_DOWNLOADING_WLAN_NOT_OPEN2");
    EXPECT_TRUE(m_server.requests(".bin").empty());
    tap(kYes);
    int dialogs = 0;
    ASSERT_TRUE(runUntil([&] {
        dialogs += !dialog().empty();
        return mainRan();
    }));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(m_server.awaitRequests(".bin", 2), 2u);
}

// A tip never follows itself.
TEST_F(UpdateFlowTest, TipsNeverRepeat) {
    m_server.addVersion("v1", "");
    ASSERT_TRUE(m_server.start({"hang:packages"}));
    ASSERT_TRUE(start());
    std::vector<std::string> tips;
    for (int tick = 0; tick < 60; ++tick) {
        runUntil([] { return false; }, 100);
        const std::string tip = scene()->getTipText();
        if (tips.empty() || tips.back() != tip)
            tips.push_back(tip);
    }
    // A change every other tick: 30 tips, each different from the one before.
    EXPECT_EQ(tips.size(), 30u);
    for (const std::string& tip : tips)
        EXPECT_EQ(tip.rfind("Tip: tip ", 0), 0u) << tip;
}

// An incremental update: an archive and its log, merged into the packages of the
// first-time copy; afterwards every resource reads, byte for byte, through the registered
// dictionaries, and the main module comes from the packages.
TEST_F(UpdateFlowTest, IncrementalUpdateReadsThroughThePackages) {
    std::vector<Resource> shipped = {{"lua/QnMain.lua", "print('QnMain v1')"},
                                     {"resuser/UI/old.png", "old"},
                                     {"resuser/UI/Icon_A.png", "icon v1"},
                                     {"resuser/map/m1.map", std::string(20000, 'm')},
                                     {"other/readme.txt", "readme"}};
    const std::vector<Resource> update = {{"lua/QnMain.lua", "print('QnMain v2')"},
                                          {"resuser/UI/Icon_A.png", "icon v2"},
                                          {"resuser/music/s.ogg", "song"},
                                          {"lua/new.lua", "return 2"}};
    ASSERT_TRUE(packager::writeApkPieces(m_app.packagePath() + "/assets", shipped, "1.0", 1 << 20));
    const std::string dir = m_server.addVersion(
        "v1", "apk_res = true\npackages = lua.mpq\n"
              "download_urls = {files}u.zip;{files}u.log\ndownload_names = u.zip;u.log\n"
              "uncompress_names = u.zip\ndownload_md5s = auto\ndownload_size = auto\n");
    ASSERT_TRUE(packager::writeArchive(dir + "/u.zip", update));
    ASSERT_TRUE(
        packager::writeLog(dir + "/u.log", {{'3', "resuser/UI/old.png"}, {'1', "lua/new.lua"}}));
    ASSERT_TRUE(m_server.start());
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([this] { return m_log.contains("QnMain v2"); }));
    EXPECT_FALSE(mainRan());

    std::map<std::string, std::string> expected = restest::contentsOf(shipped);
    expected.erase("resuser/UI/old.png");
    for (const Resource& resource : update)
        expected[resource.path] = resource.data;
    stage::FileUtils* files = stage::FileUtils::sharedFileUtils();
    std::vector<unsigned char> data;
    for (const auto& resource : expected) {
        const std::string full = files->fullPathForFilename(resource.first);
        EXPECT_EQ(full.rfind("mpq:", 0), 0u) << resource.first;
        ASSERT_TRUE(files->getFileData(full, data)) << resource.first;
        EXPECT_TRUE(std::string(data.begin(), data.end()) == resource.second) << resource.first;
    }
    EXPECT_FALSE(files->isFileExist(files->fullPathForFilename("resuser/UI/old.png")));
    EXPECT_TRUE(files->isFileExist(files->fullPathForFilename("RESUSER/ui/ICON_a.PNG")));
    for (const char* working : {"u.zip", "u.log", "lua_un.mpq", "ui_merge.mpq"})
        EXPECT_FALSE(std::filesystem::exists(res(working))) << working;

    // Start, a download start for each of the two files, the unpack steps (one or more
    // a frame), the registration of the packages, the end of the scene.
    std::vector<int> steps = analyticsSteps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 1), 2);
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Bad input from the server ends in the failure state with its dialog, the packages as
// they were, and nothing written outside the resource directory.
TEST_F(UpdateFlowTest, BadUpdatesFailCleanly) {
    const std::vector<Resource> shipped = {{"lua/a.lua", "a"}, {"resuser/UI/b.png", "b"}};
    ASSERT_TRUE(packager::writeApkPieces(m_app.packagePath() + "/assets", shipped, "1.0", 1 << 20));
    const std::string dir =
        m_server.addVersion("v1", "apk_res = true\ndownload_urls = {files}u.zip;{files}u.log\n"
                                  "download_names = u.zip;u.log\nuncompress_names = u.zip\n");
    ASSERT_TRUE(packager::writeArchive(dir + "/u.zip",
                                       {{"lua/a.lua", "changed"}, {"../../escape.txt", "x"}}));
    ASSERT_TRUE(packager::writeLog(dir + "/u.log", {{'3', "resuser/UI/b.png"}}));
    ASSERT_TRUE(m_server.start());
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([this] { return state() == 20 && !dialog().empty(); }));
    EXPECT_EQ(dialog(), "QN_RES_STRING_DOWNLOADING_UNCOMPRESS_FAILED");
    EXPECT_EQ(restest::packageContents(res("lua.mpq")), restest::contentsOf({shipped[0]}));
    EXPECT_FALSE(std::filesystem::exists(m_app.storagePath() + "/escape.txt"));
    tap(kExit);
    ASSERT_TRUE(runUntil([this] { return m_ended; }));
}

TEST_F(UpdateFlowTest, VersionResponseThatIsNoPropertyList) {
    m_server.addVersion("v1", "");
    ASSERT_TRUE(m_server.start({"garbage:version"}));
    ASSERT_TRUE(start());
    ASSERT_TRUE(runUntil([this] { return state() == 3 && !dialog().empty(); }));
    EXPECT_EQ(dialog(), "QN_RES_STRING_DOWNLOADING_CONNECT_FAILED");
    EXPECT_FALSE(mainRan());
}
