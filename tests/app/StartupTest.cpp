// The start-up road in the desktop host: logos in virtual time, the script start-up and
// its settings, the main module, and the background, foreground and context paths.
#include "AppTestSupport.h"
#include "GameApplication.h"
#include "devtools/QnRestrict.h"
#include "lua_normal/LuaBuffer.h"
#include "stage/director/Background.h"
#include "stage/director/Director.h"
#include "stage/director/NotificationCenter.h"
#include "stage/scene/Scene.h"
#include "stage/script/ScriptEngine.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

using namespace stage;

namespace {

// The length of one virtual frame. The tests below look one or two frames either side of a
// deadline, as an event may fall on the frame next to its exact time.
constexpr double kDt = AppRun::kDt;

Scene* runningScene() {
    return Director::sharedDirector()->getRunningScene();
}

// Counts the posts of one notification.
class PostCounter : public Ref {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the counter; the
    // tests pass string literals.
    explicit PostCounter(const char* name) : m_name(name) {
        NotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(PostCounter::count), name, nullptr);
    }
    // The counters live on the stack, so each must be unregistered here or a later post would
    // reach a destroyed object.
    ~PostCounter() override {
        NotificationCenter::sharedNotificationCenter()->removeObserver(this, m_name);
    }
    void count(Ref*) { ++posts; }
    int posts = 0;

private:
    const char* m_name;
};

} // namespace

// Each logo is shown for 3 seconds: the game logo alone gives 3.0, the partner logo before it
// gives 6.0.
struct TimelineCase {
    const char* name;
    bool partnerLogo;
    double seconds; // when the main module's scene follows
};
void PrintTo(const TimelineCase& c, std::ostream* os) {
    *os << c.name;
}

class LogoTimeline : public ::testing::TestWithParam<TimelineCase> {};

TEST_P(LogoTimeline, TheMainModuleFollowsTheLogos) {
    const TimelineCase& c = GetParam();
    AppRun app;
    // The partner logo is switched on by the presence of its picture, so the file has to be
    // written before the start.
    if (c.partnerLogo)
        app.writePicture("assets/resverify/third_logo.png", 48, 24, 0xff20a040);
    LogRecorder log;
    ASSERT_TRUE(app.start());
    // Kept for comparing addresses only, since the scene may be gone once the main module has
    // replaced it.
    Scene* start = GameApplication::getStartScene();
    ASSERT_NE(start, nullptr);
    app.runFrames(1);
    ASSERT_EQ(runningScene(), start);

    if (c.partnerLogo) {
        app.runUntil(3.0 - kDt);
        // Checked just before the deadline, then just after it, so both an early and a late game
        // logo would fail.
        EXPECT_EQ(start->getChildrenCount(), 1u) << "only the partner logo before 3 s";
        app.runUntil(3.0 + kDt);
        EXPECT_EQ(start->getChildrenCount(), 2u) << "the game logo joins at 3 s";
    }
    // One frame short of the end the logos must still be up and the main script must not have run.
    app.runUntil(c.seconds - kDt);
    EXPECT_EQ(runningScene(), start);
    EXPECT_FALSE(log.contains("QnMain ran"));
    app.runUntil(c.seconds + kDt);
    EXPECT_NE(runningScene(), start);
    // The scene changes first and the script gets one more frame to run. Counting exactly one log
    // line also rules out a second run.
    app.runUntil(c.seconds + 2 * kDt);
    EXPECT_EQ(log.count("QnMain ran"), 1u);
}

INSTANTIATE_TEST_SUITE_P(App, LogoTimeline,
                         ::testing::Values(TimelineCase{"GameLogoOnly", false, 3.0},
                                           TimelineCase{"WithPartnerLogo", true, 6.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each axis has its own factor: 1280 / 800 = 1.6 across and 720 / 480 = 1.5 down, with the centre
// at 640, 360.
TEST(Startup, LogosScaleWithEachAxisOfTheWindow) {
    AppRun app;
    app.writePicture("assets/resverify/third_logo.png", 48, 24, 0xff20a040);
    app.options().width = 1280;
    app.options().height = 720;
    ASSERT_TRUE(app.start());
    app.runUntil(3.0 + kDt);
    Array* logos = GameApplication::getStartScene()->getChildren();
    // Asserted so that the loop below covers both logos and cannot pass by having nothing to
    // check.
    ASSERT_EQ(logos->count(), 2u);
    for (unsigned int i = 0; i < logos->count(); ++i) {
        auto* logo = static_cast<Node*>(logos->objectAtIndex(i));
        EXPECT_FLOAT_EQ(logo->getScaleX(), 1.6f);
        EXPECT_FLOAT_EQ(logo->getScaleY(), 1.5f);
        EXPECT_FLOAT_EQ(logo->getPosition().x, 640);
        EXPECT_FLOAT_EQ(logo->getPosition().y, 360);
        EXPECT_FLOAT_EQ(logo->getAnchorPoint().x, 0.5f);
    }
    // The design window keeps one uniform scale, unlike the logos.
    EXPECT_FLOAT_EQ(Director::sharedDirector()->getAbstractScaleX(), 1.5f);
}

// The recorder is made before the application so that it hears the whole launch, and it is
// destroyed after it.
TEST(Startup, LaunchSendsTheStartEventAndConnectsTheListeners) {
    LogRecorder log;
    AppRun app;
    ASSERT_TRUE(app.start());
    // The host's analytics stand-in logs what the service is sent.
    EXPECT_EQ(log.count("Analytics: event startGame {userName=userName}"), 1u);
    for (const char* name : {"limit", "input", "memory", "texture", "fonttex"})
        EXPECT_TRUE(QnRestrict::sharedRestrict()->hasListener(name)) << name;
    EXPECT_EQ(Director::sharedDirector()->getAbstractWindowSize(), Size(800, 480));
}

TEST(Startup, TheScriptStartUpInstallsTheScriptApi) {
    AppRun app;
    ASSERT_TRUE(app.start());
    // The script start-up happens on the way to the main module, so just after 3 seconds its
    // globals exist.
    app.runUntil(3.0 + kDt);
    // For a global that holds a function, the expected answer is the name of its type.
    EXPECT_EQ(AppRun::scriptGlobal("QnThreadCreate"), "function") << "thread framework started";
    // The byte-buffer type that server messages arrive in.
    AppRun::withState([](lua_State* L) {
        // The number 7 with its low byte first. Read in the opposite byte order it would be
        // 117440512, so the check below also fixes the order.
        const unsigned char bytes[] = {7, 0, 0, 0};
        lua_pushbuffer(L, bytes, sizeof bytes);
        // Takes the buffer off the stack and names it, which leaves the stack as it was found.
        lua_setglobal(L, "buffer");
    });
    ASSERT_TRUE(AppRun::runScript("word = buffer:getInt(0)"));
    EXPECT_EQ(AppRun::scriptGlobal("word"), "7");
}

// The module is Lua source that replaces the package's string module; the interval is in seconds
// per frame.
struct SettingsCase {
    const char* name;
    const char* module;
    double interval;
    bool stats;
};
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(StartupSettings, AreReadFromTheStringModule) {
    const SettingsCase& c = GetParam();
    // The module text goes in before the start because the settings are read while the application
    // starts up.
    AppRun app(c.module);
    ASSERT_TRUE(app.start());
    app.runUntil(3.0 + kDt);
    // A missing or unusable rate falls back to 30 frames a second. Numeric text counts as a
    // number, so '45' gives 1/45, and a fraction is cut, not rounded, so 24.9 gives 1/24.
    EXPECT_DOUBLE_EQ(Director::sharedDirector()->getAnimationInterval(), c.interval);
    // Only the boolean true turns the statistics on; the number 1 is true in Lua but does not
    // count here.
    EXPECT_EQ(Director::sharedDirector()->isDisplayStats(), c.stats);
}

INSTANTIATE_TEST_SUITE_P(
    App, StartupSettings,
    ::testing::Values(
        SettingsCase{"Sixty", "QN_STAGE_FRAMES_PER_SECOND = 60\n", 1.0 / 60, false},
        SettingsCase{"Missing", "-- nothing set\n", 1.0 / 30, false},
        SettingsCase{"NonNumeric", "QN_STAGE_FRAMES_PER_SECOND = 'fast'\n", 1.0 / 30, false},
        SettingsCase{"NumericText", "QN_STAGE_FRAMES_PER_SECOND = '45'\n", 1.0 / 45, false},
        SettingsCase{"Fraction", "QN_STAGE_FRAMES_PER_SECOND = 24.9\n", 1.0 / 24, false},
        // A rate of zero or below would stop the frames or run them backwards.
        SettingsCase{"Zero", "QN_STAGE_FRAMES_PER_SECOND = 0\n", 1.0 / 30, false},
        SettingsCase{"Negative", "QN_STAGE_FRAMES_PER_SECOND = -5\n", 1.0 / 30, false},
        SettingsCase{"StatsOn", "QN_STAGE_STATS_DISPLAY = true\n", 1.0 / 30, true},
        SettingsCase{"StatsNotBoolean", "QN_STAGE_STATS_DISPLAY = 1\n", 1.0 / 30, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the pause and resume test, the context is replaced while the application is in the
// foreground.
TEST(Startup, ASecondNativeInitKeepsTheApplicationAndReloads) {
    AppRun app;
    app.options().recreateContextAt = {10};
    ASSERT_TRUE(app.start());
    Application* first = Application::sharedApplication();
    // Made after the start, so posts from the start itself are not in the count.
    PostCounter foreground("event_come_to_foreground");
    app.runUntil(9 * kDt);
    EXPECT_EQ(foreground.posts, 0);
    // The context is replaced at frame 10; looking at frames 9 and 11 leaves one frame on either
    // side.
    app.runUntil(11 * kDt);
    EXPECT_EQ(Application::sharedApplication(), first);
    // Exactly one post: the second init must tell listeners about the return once, not once per
    // reloaded resource.
    EXPECT_EQ(foreground.posts, 1);
    EXPECT_TRUE(Director::sharedDirector()->isForeground());

    // The new context draws the logo again: its texture and shaders were reloaded.
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(app.host().getSurface().readPixels(rgba));
    // Byte offset of the pixel at column 400, row 240, with four bytes a pixel: (240 * 800 + 400)
    // * 4 = 769600.
    size_t centre = (static_cast<size_t>(240) * 800 + 400) * 4;
    // The centre shows the logo's colour; a difference of 2 in a channel is allowed for rounding
    // in the driver.
    EXPECT_NEAR(rgba[centre], 0xc0, 2);
    EXPECT_NEAR(rgba[centre + 1], 0x60, 2);
    EXPECT_NEAR(rgba[centre + 2], 0x30, 2);
}

TEST(Startup, BackgroundAndForeground) {
    AppRun app;
    app.options().backgroundAt = {5};
    app.options().foregroundAt = {15};
    ASSERT_TRUE(app.start());
    PostCounter background("event_come_to_background");
    PostCounter foreground("event_come_to_foreground");
    Director* director = Director::sharedDirector();

    // The pause is handled within this frame, so its effects can be checked straight away.
    app.runUntil(5 * kDt);
    EXPECT_EQ(background.posts, 1);
    EXPECT_FALSE(director->isForeground());
    EXPECT_FALSE(director->isAnimating());
    // The background runner takes over when the director stops animating, and stops again on the
    // return; the two must not run together.
    EXPECT_TRUE(Background::sharedBackground()->isRunning());

    app.runUntil(15 * kDt);
    EXPECT_EQ(foreground.posts, 1);
    EXPECT_TRUE(director->isForeground());
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(Background::sharedBackground()->isRunning());
    // Counted from here because frames in the background need not add to the total. Three more
    // frames must add exactly three, so drawing has resumed at one per frame.
    unsigned int drawn = director->getTotalFrames();
    app.runFrames(3);
    EXPECT_EQ(director->getTotalFrames(), drawn + 3);
}

// prepare is a plain function pointer, so a case can use only a lambda without captures; what it
// needs comes in through the application. logged is a fragment that must occur somewhere in the
// log.
struct BadInputCase {
    const char* name;
    void (*prepare)(AppRun& app);
    const char* logged;
};
void PrintTo(const BadInputCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(StartupBadInput, IsLoggedAndStartUpGoesOn) {
    const BadInputCase& c = GetParam();
    AppRun app;
    // The package is spoiled before the start, since the start reads from it.
    c.prepare(app);
    // Placed before the start because some of the errors are logged during it.
    LogRecorder log;
    ASSERT_TRUE(app.start());
    Scene* start = GameApplication::getStartScene();
    app.runUntil(6.0 + 3 * kDt); // past both logos
    // Leaving the start scene shows that the sequence ran to its end, even when the main script
    // itself then failed to load or run.
    EXPECT_NE(runningScene(), start) << "start-up stopped";
    EXPECT_TRUE(log.contains(c.logged)) << "not logged: " << c.logged;
    // A script error must not take the engine down with it.
    EXPECT_NE(ScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
    unsigned int drawn = Director::sharedDirector()->getTotalFrames();
    app.runFrames(5);
    // Frames still advance one by one, so the failure was logged and did not stop the main loop.
    EXPECT_EQ(Director::sharedDirector()->getTotalFrames(), drawn + 5);
}

INSTANTIATE_TEST_SUITE_P(
    App, StartupBadInput,
    ::testing::Values(
        BadInputCase{"MissingLogo",
                     [](AppRun& app) { app.removeFile("assets/resverify/logo.png"); },
                     "logo assets/resverify/logo.png cannot be shown"},
        BadInputCase{
            "BrokenLogo",
            [](AppRun& app) { app.writeFile("assets/resverify/logo.png", "not a picture"); },
            "logo assets/resverify/logo.png cannot be shown"},
        BadInputCase{
            "BrokenPartnerLogo",
            [](AppRun& app) { app.writeFile("assets/resverify/third_logo.png", "\x89PNG broken"); },
            "logo assets/resverify/third_logo.png cannot be shown"},
        BadInputCase{
            "MissingStringModule",
            [](AppRun& app) { app.removeFile("assets/resverify/string_in_res_verify.lua"); },
            "string_in_res_verify"},
        BadInputCase{"StringModuleSyntaxError",
                     [](AppRun& app) {
                         // Fails while being compiled, so none of the module runs and the message
                         // carries the chunk name.
                         app.writeFile("assets/resverify/string_in_res_verify.lua", "x = = 1\n");
                     },
                     "assets/resverify/string_in_res_verify: "},
        BadInputCase{"StringModuleRuntimeError",
                     [](AppRun& app) {
                         // Compiles and then fails while running, which takes a different path
                         // from the syntax error above but has to be logged all the same.
                         app.writeFile("assets/resverify/string_in_res_verify.lua",
                                       "error('broken module')\n");
                     },
                     "broken module"},
        BadInputCase{"MainSyntaxError",
                     [](AppRun& app) { app.writeFile("assets/lua/QnMain.lua", "print(\n"); },
                     "[LUA ERROR]"},
        BadInputCase{
            "MainRuntimeError",
            [](AppRun& app) { app.writeFile("assets/lua/QnMain.lua", "error('main failed')\n"); },
            "main failed"},
        BadInputCase{"MissingMain", [](AppRun& app) { app.removeFile("assets/lua/QnMain.lua"); },
                     "lua/QnMain"}),
    [](const auto& info) { return std::string(info.param.name); });
