// The test console's dispatcher: commands reach the listener of their name during the
// per-frame update, with the words after the name.
#include "devtools/QnRestrict.h"
#include "AppTestSupport.h"
#include "script_support/LuaEngine.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/director/Director.h"
#include "stage/scheduler/Scheduler.h"

#include <gtest/gtest.h>

using namespace stage;

namespace {

// Records three words for each notification. A word the command did not have is recorded as an
// empty string, so each entry has the same length.
class Listener : public Ref {
public:
    void hear(QnRestrictNotify* notify) {
        heard.push_back({notify->getSeparate(0), notify->getSeparate(1), notify->getSeparate(2)});
    }
    // Records first and then removes its own registration, so the dispatcher has to cope with its
    // listeners changing in the middle of a delivery.
    void hearAndLeave(QnRestrictNotify* notify) {
        hear(notify);
        QnRestrict::sharedRestrict()->removeListener("once");
    }
    std::vector<std::vector<std::string>> heard;
};

class QnRestrictTest : public ::testing::Test {
protected:
    void TearDown() override { QnRestrict::purgeSharedRestrict(); }
    // One scheduler update stands in for a frame; pending commands are delivered in it, without a
    // running application.
    static void frame() { Director::sharedDirector()->getScheduler()->update(0.016f); }
    // Members outlive TearDown, which releases the dispatcher's references to them.
    Listener listener, second;
    // Fetched anew for each test, after the previous TearDown purged the old instance, so no
    // listener carries over.
    QnRestrict* restrict = QnRestrict::sharedRestrict();
};

} // namespace

TEST(QnRestrictWords, SplitAtEverySingleSpace) {
    using W = std::vector<std::string>;
    EXPECT_EQ(QnRestrictEntry::splitWords("limit speed 2.5"), (W{"limit", "speed", "2.5"}));
    // Two spaces enclose an empty word, which keeps the position of what follows: "5" is word 2
    // here, not word 1.
    EXPECT_EQ(QnRestrictEntry::splitWords("memory  5"), (W{"memory", "", "5"}));
    // A space at the end likewise adds an empty last word.
    EXPECT_EQ(QnRestrictEntry::splitWords("input a b "), (W{"input", "a", "b", ""}));
    EXPECT_EQ(QnRestrictEntry::splitWords("texture"), (W{"texture"}));
}

TEST_F(QnRestrictTest, ACommandReachesItsListenerOnTheNextUpdate) {
    restrict->addListener("limit", &listener, restrict_selector(Listener::hear));
    restrict->setPendingCommand("limit speed 2.5");
    EXPECT_TRUE(listener.heard.empty()) << "only the main thread's update delivers";
    frame();
    ASSERT_EQ(listener.heard.size(), 1u);
    // The command name is not among the words: "speed" is word 0, and the third is empty because
    // only two follow the name.
    EXPECT_EQ(listener.heard[0], (std::vector<std::string>{"speed", "2.5", ""}));
    frame();
    EXPECT_EQ(listener.heard.size(), 1u) << "a command is taken once";
}

TEST_F(QnRestrictTest, UnknownCommandsAndReplacedOnesAreDropped) {
    restrict->addListener("limit", &listener, restrict_selector(Listener::hear));
    // No listener has the name "nobody", so the update drops the command without touching the one
    // for "limit".
    restrict->setPendingCommand("nobody listens");
    frame();
    restrict->setPendingCommand("limit director 1");
    // There is room for one pending command, so this overwrites the one before it ahead of the
    // update.
    restrict->setPendingCommand("limit director 2");
    frame();
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0][1], "2");
}

TEST_F(QnRestrictTest, TheUpdateRunsOnlyWhileListenersExist) {
    EXPECT_FALSE(restrict->isScheduled());
    restrict->addListener("a", &listener, restrict_selector(Listener::hear));
    // The same name with another target: the registration is replaced, not added to.
    restrict->addListener("a", &second, restrict_selector(Listener::hear));
    EXPECT_TRUE(restrict->isScheduled());
    restrict->setPendingCommand("a x");
    frame();
    EXPECT_TRUE(listener.heard.empty()) << "a new listener of a name replaces the old";
    EXPECT_EQ(second.heard.size(), 1u);
    restrict->removeListener("a");
    EXPECT_FALSE(restrict->isScheduled());
    // References given up through the autorelease pool are let go only here, so the count below
    // would be too high without the drain.
    PoolManager::sharedPoolManager()->drain();
    // The one left is the reference the member was created with.
    EXPECT_EQ(second.retainCount(), 1u) << "the removed listener's target was released";
}

TEST_F(QnRestrictTest, AListenerMayRemoveItselfWhileItRuns) {
    restrict->addListener("once", &listener, restrict_selector(Listener::hearAndLeave));
    restrict->setPendingCommand("once more");
    frame();
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_FALSE(restrict->hasListener("once"));
}

TEST_F(QnRestrictTest, AScriptListenerGetsTheWordsAsArguments) {
    ScriptEngineManager::sharedManager()->setScriptEngine(LuaEngine::engine());
    // Records the arguments joined by '|' and, after '#', their number, so an empty argument can
    // be told from a missing one.
    ASSERT_TRUE(
        AppRun::runScript("function onEngine(...) got = table.concat({...}, '|') .. '#' .. "
                          "select('#', ...) end function onBroken() error('listener') end"));
    restrict->addListener("engine", AppRun::scriptHandler("onEngine"));
    restrict->addListener("broken", AppRun::scriptHandler("onBroken"));
    // The two spaces produce an empty middle argument: "interval", "" and "7" give
    // "interval||7#3".
    restrict->setPendingCommand("engine interval  7");
    frame();
    EXPECT_EQ(AppRun::scriptGlobal("got"), "interval||7#3");
    restrict->setPendingCommand("broken");
    frame(); // its error stays in the script
    // A further command after the failing listener shows that the dispatcher still delivers.
    restrict->setPendingCommand("engine close");
    frame();
    EXPECT_EQ(AppRun::scriptGlobal("got"), "close#1");
    // The script listeners go before the Lua state their handlers belong to is closed. TearDown
    // purges once more, so a second purge must do no harm.
    QnRestrict::purgeSharedRestrict();
    // The autorelease pool keeps the engine itself; its state goes now.
    static_cast<LuaEngine*>(ScriptEngineManager::sharedManager()->getScriptEngine())->closeState();
    ScriptEngineManager::purgeSharedManager();
}
