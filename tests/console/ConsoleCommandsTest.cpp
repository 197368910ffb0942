// The system's own console listeners on a real GL context and script engine: commands
// reach them through the dispatcher as a tool's command would.
#include "RenderFixture.h"
#include "devtools/QnRestrict.h"
#include "devtools/QnRestrictCommands.h"
#include "label_nodes/SharedSplits.h"
#include "script/ScriptTestEngine.h"
#include "script_support/LuaEngine.h"
#include "script_support/LuaGCAsync.h"
#include "stage/director/Director.h"
#include "stage/gl/Texture2D.h"
#include "stage/input/IMEDelegate.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/scheduler/Scheduler.h"

#include <optional>

using namespace stage;

namespace {

// The application's listeners, as the launch registers them.
class Commands : public Ref {
public:
    // The console calls member functions of a Ref, so these methods only pass the notice on to the
    // functions that do the work.
    void limit(QnRestrictNotify* n) { qnrestrict::limit(n); }
    void input(QnRestrictNotify* n) { qnrestrict::input(n); }
    void memory(QnRestrictNotify* n) { qnrestrict::memory(n); }
    void texture(QnRestrictNotify* n) { qnrestrict::texture(n); }
    void fontTexture(QnRestrictNotify* n) { qnrestrict::fontTexture(n); }
};

class Field : public IMEDelegate {
public:
    // Appends by the given length, so the text need not end at a zero byte.
    void insertText(const char* text, int length) override { typed.append(text, length); }
    std::string typed;
};

class ConsoleCommandsTest : public gfxtest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        console = QnRestrict::sharedRestrict();
        // A command's first word picks its listener by these names. The listeners point at
        // commands, a member of the fixture, so it has to outlive their registration.
        console->addListener("limit", &commands, restrict_selector(Commands::limit));
        console->addListener("input", &commands, restrict_selector(Commands::input));
        console->addListener("memory", &commands, restrict_selector(Commands::memory));
        console->addListener("texture", &commands, restrict_selector(Commands::texture));
        console->addListener("fonttex", &commands, restrict_selector(Commands::fontTexture));
    }
    void TearDown() override {
        // The console goes first, with its listeners, while commands and the render fixture still
        // exist.
        QnRestrict::purgeSharedRestrict();
        RenderTest::TearDown();
    }
    // The command as the network thread hands it over, taken by the next frame.
    void command(const std::string& text) {
        // Setting the text runs nothing by itself; the scheduler update below takes it. The
        // effects are therefore in place when this returns, and a test can check them at once.
        console->setPendingCommand(text);
        Director::sharedDirector()->getScheduler()->update(1.0f / 60);
    }

    Commands commands;
    QnRestrict* console = nullptr;
};

TEST_F(ConsoleCommandsTest, TexturesAddedAndDeleted) {
    // Other textures may be alive already, so the live counts are compared with this one.
    const unsigned int before = Texture2D::liveTextureCount();
    command("texture add 3");
    EXPECT_EQ(qnrestrict::keptTextureCount(), 3u);
    EXPECT_EQ(Texture2D::liveTextureCount(), before + 3);
    command("texture del 5");
    EXPECT_EQ(qnrestrict::keptTextureCount(), 0u) << "deleting more than there are empties the set";
    EXPECT_EQ(Texture2D::liveTextureCount(), before);
    // A count that is not a number adds nothing.
    command("texture add x");
    EXPECT_EQ(qnrestrict::keptTextureCount(), 0u);
}

TEST_F(ConsoleCommandsTest, FontTexturesShownAtTheTopLeft) {
    command("fonttex Console 0");
    EXPECT_EQ(Director::sharedDirector()->getRunningScene(), nullptr) << "no scene, nothing shown";
    Scene* scene = Scene::create();
    Director::sharedDirector()->runWithScene(scene);
    // One pass of the main loop makes the scene the running one, where the command puts its
    // sprite.
    Director::sharedDirector()->mainLoop();
    ASSERT_EQ(Director::sharedDirector()->getRunningScene(), scene);
    // Numbered in ascending size whatever the order they were made in.
    TextureSplit* large = SharedSplits::allocSharedTexture(20, "Console", 50);
    TextureSplit* small = SharedSplits::allocSharedTexture(12, "Console", 50);
    TextureSplit* marker = SharedSplits::allocSharedTexture(16, "Marker Felt", 50);
    ASSERT_TRUE(large && small && marker);
    // Console has sizes 12 and 20, so number 0 is the small one and 1 the large one. Without a
    // number the first is taken, and without a name Marker Felt. Number 2 is one past the end;
    // like a negative number, a word or an unknown font, it adds nothing.
    struct Case {
        const char* text;
        TextureSplit* shown; // null: nothing added
    } cases[] = {
        {"fonttex Console 1", large},
        {"fonttex Console", small},
        {"fonttex", marker},
        {"fonttex Console 2", nullptr},
        {"fonttex Console -1", nullptr},
        {"fonttex Console x", nullptr},
        {"fonttex Unknown 0", nullptr},
    };
    for (const Case& c : cases) {
        // Counted anew for each row, because the sprites of earlier rows stay in the scene.
        const unsigned int before = scene->getChildrenCount();
        command(c.text);
        if (!c.shown) {
            EXPECT_EQ(scene->getChildrenCount(), before) << c.text;
            continue;
        }
        ASSERT_EQ(scene->getChildrenCount(), before + 1) << c.text;
        // The sprites share z order 10, so the newest is the last child.
        auto* sprite = dynamic_cast<Sprite*>(scene->getChildren()->lastObject());
        ASSERT_NE(sprite, nullptr) << c.text;
        EXPECT_EQ(sprite->getTexture(), c.shown->getTexture()) << c.text;
        EXPECT_EQ(sprite->getZOrder(), 10) << c.text;
        // With the top left corner as anchor, placed at (0, window height), the sprite hangs from
        // the window's corner whatever its size.
        EXPECT_EQ(sprite->getAnchorPoint(), Point(0, 1)) << c.text;
        EXPECT_EQ(sprite->getPosition(), Point(0, Director::sharedDirector()->getWinSize().height))
            << c.text;
    }
}

TEST_F(ConsoleCommandsTest, LimitsAndMemoryDisplay) {
    Director* director = Director::sharedDirector();
    // The rows build on each other: each lists all the values after its command, so a column that
    // repeats shows that the command left that setting alone. A bad value, as in "limit director
    // seven", keeps the earlier 7.
    struct Case {
        const char* text;
        int printLimit, schedulerLimit;
        float testPeriod;
        // The two words are stored in reverse: "memory 4 8" gives 8 at index 0 and 4 at index 1.
        // Both must be non-zero numbers; "0 5", "4 0" and "4 x" change neither.
        int memory0, memory1;
    } cases[] = {
        {"limit director 7", 7, 0, 0, 0, 0},   {"limit scheduler 3", 7, 3, 0, 0, 0},
        {"limit speed 2.5", 7, 3, 2.5f, 0, 0}, {"limit director seven", 7, 3, 2.5f, 0, 0},
        {"memory 0 5", 7, 3, 2.5f, 0, 0},      {"memory 4 0", 7, 3, 2.5f, 0, 0},
        {"memory 4 x", 7, 3, 2.5f, 0, 0},      {"memory 4 8", 7, 3, 2.5f, 8, 4},
    };
    for (const Case& c : cases) {
        command(c.text);
        EXPECT_EQ(director->getPrintLimit(), c.printLimit) << c.text;
        EXPECT_EQ(director->getScheduler()->getPrintLimit(), c.schedulerLimit) << c.text;
        EXPECT_FLOAT_EQ(director->getTestPeriod(), c.testPeriod) << c.text;
        EXPECT_EQ(director->getMemoryDisplay(0), c.memory0) << c.text;
        EXPECT_EQ(director->getMemoryDisplay(1), c.memory1) << c.text;
    }
    // The director is shared, so the period of 2.5 set above is put back to 0.
    director->setTestPeriod(0);
}

TEST_F(ConsoleCommandsTest, InputComesInTheGBCodePage) {
    Field field;
    // Typed text goes to the attached delegate, so the field is attached before the first command
    // and detached before it goes out of scope.
    field.attachWithIME();
    command("input \xc4\xe3\xba\xc3 ok"); // "你好 ok" in GB code
    // The four GB bytes arrive as six bytes of UTF-8, and the space between the words is kept.
    EXPECT_EQ(field.typed, "\xe4\xbd\xa0\xe5\xa5\xbd ok");
    command("input \xff\xff");
    EXPECT_EQ(field.typed, "\xe4\xbd\xa0\xe5\xa5\xbd ok") << "no GB text, nothing typed";
    field.detachWithIME();
}

TEST_F(ConsoleCommandsTest, TheCollectorListensAsEngine) {
    std::optional<ScriptTestEngine> script(std::in_place);
    LuaEngine* engine = script->engine();
    command("engine interval 7");
    EXPECT_FLOAT_EQ(engine->getLuaGC()->getInterval(), 7.0f);
    // An interval of 0 is refused and the 7 stays.
    command("engine interval 0");
    EXPECT_FLOAT_EQ(engine->getLuaGC()->getInterval(), 7.0f);
    // Closing takes effect within this one frame. The collector is gone afterwards, while the
    // engine object is still held by script and can be asked.
    command("engine close");
    EXPECT_EQ(engine->getLuaGC(), nullptr) << "the state closed, and its collector with it";
    EXPECT_FALSE(console->hasListener("engine")) << "the closed collector left the console";
    script.reset();
}

TEST_F(ConsoleCommandsTest, ScriptListenersAddedAndRemoved) {
    ScriptTestEngine script;
    // The listener joins its arguments and adds their number, so an empty argument shows up in the
    // result.
    ASSERT_EQ(script.run("QnRestrict:sharedRestrict():addListener('say', function(...)\n"
                         "  said = table.concat({...}, ',') .. '#' .. select('#', ...) end)"),
              "");
    // Each space separates, so the two in a row give an empty word between a and b: three
    // arguments. The command's own name is not among them.
    command("say a  b");
    EXPECT_EQ(script.eval("said"), "a,,b#3");
    ASSERT_EQ(script.run("QnRestrict:sharedRestrict():removeListener('say')"), "");
    EXPECT_FALSE(console->hasListener("say"));
    // With the listener removed the command reaches nobody, and the global keeps its earlier
    // value.
    command("say again");
    EXPECT_EQ(script.eval("said"), "a,,b#3");
}

} // namespace
