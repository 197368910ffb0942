/*
 * Evaluates script expressions in a live script engine and compares the text of their results with
 * the values wanted from the helper functions, geometry and frame methods, actions, global events
 * and background jobs. SetUp builds the engine on top of the base fixture, and TearDown removes it
 * before the base fixture goes. Time comes from two separate sources: the virtual clock, moved by
 * a test or by advanceClock in a script, and the dt that frames() hands to the scheduler. Scripts
 * leave traces in globals such as seen, loaded and calls, which later expressions read back.
 */
#include "EngineFixture.h"
#include "ScriptTestEngine.h"

#include "lua_normal/LuaAction.h"
#include "stage/director/NotificationCenter.h"
#include "stage/io/FileUtils.h"
#include "stage/scene/Node.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/script/ObjectRecords.h"

#include <optional>

namespace {
// An expression may give several values; the expected text joins them with a comma and a space, so
// math.round(-2.5), math.round(2.5) must read as "-3, 3".
struct Case {
    const char* expression;
    const char* expected;
};

// The real script engine with the whole API registered, on a director whose clock the
// test moves; scripts can move it too with advanceClock(ms).
class UtilityApiTest : public stage_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stage::FileUtils::sharedFileUtils()->setPackagePath(std::string(QN_SOURCE_DIR) +
                                                            "/tests/decode/fixtures");
        script.emplace();
        script->withState([this](lua_State* L) {
            // A plain C function cannot capture the fixture, so the clock's address travels as an
            // upvalue. Lua does not own a light userdata, hence the clock has to outlive the
            // script state.
            lua_pushlightuserdata(L, &clock);
            lua_pushcclosure(L, advanceClock, 1);
            lua_setglobal(L, "advanceClock");
        });
        // An empty string from run() means that the chunk raised no error. The listener appends to
        // seen, so its length and order show how often and when a job reported.
        ASSERT_EQ(script->run("seen = {} loaded = {} function listen(v) seen[#seen + 1] = v end"),
                  "");
    }
    void TearDown() override {
        for (stage::Node* node : entered)
            node->onExit();
        // Reset by hand, because a member is otherwise destroyed after TearDown has returned, when
        // the base fixture is already taken down.
        script.reset();
        stage::FileUtils::purgeFileUtils();
        EngineFixture::TearDown();
    }
    static int advanceClock(lua_State* L) {
        // lua_tonumber gives 0 for a missing or non-numeric argument, which leaves the clock where
        // it is; the cast drops a fraction of a millisecond.
        static_cast<stage_test::VirtualClock*>(lua_touserdata(L, lua_upvalueindex(1)))
            ->advanceMillis(static_cast<int64_t>(lua_tonumber(L, 1)));
        return 0;
    }
    // Cases run in order on the same script state, so a call such as p:update() affects the cases
    // after it. A failed case is reported with its expression and the rest still run.
    void expectAll(std::initializer_list<Case> cases) {
        for (const Case& c : cases)
            EXPECT_EQ(script->eval(c.expression), c.expected) << c.expression;
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i)
            director()->getScheduler()->update(dt);
    }
    // A running node (its actions are stepped) as the script global name.
    void runningNode(const char* name) {
        // Calling onEnter directly makes the node running without a scene. It is remembered in
        // entered so that TearDown can pair the call with onExit.
        stage::Node* node = stage::Node::create();
        node->onEnter();
        entered.push_back(node);
        script->withState([&](lua_State* L) {
            stage::pushRefObject(L, node, "Node");
            lua_setglobal(L, name);
        });
    }
    std::optional<ScriptTestEngine> script;
    std::vector<stage::Node*> entered;
};

TEST_F(UtilityApiTest, MathAndStringAdditions) {
    // Rounding goes away from zero at a half, wraps to 32 bits (4294967297.2 gives 1) and turns
    // NaN into 0. Digits come lowest first without the sign, so -305 gives 5,0,3; the lowest
    // 32-bit integer is included because its negation does not fit in 32 bits. Bit 1 of bitcheck
    // is the lowest. The string functions count whole UTF-8 characters, and the cases with bytes
    // 228 and 255 pin the results for malformed text.
    expectAll({
        {"math.round(-2.5), math.round(2.5), math.round(0.49), math.round(-0.4)", "-3, 3, 0, 0"},
        {"math.round(4294967296 + 1.2), math.round(0/0)", "1, 0"},
        {"math.toint(-2.7), math.toint(2.7)", "-2, 2"},
        {"math.unit(-7), math.unit(0), math.unit(0.9), math.unit(12)", "-1, 0, 0, 1"},
        {"math.chord(3, 4), math.distance(1, 1, 4, 5)", "5, 5"},
        {"table.concat(math.digits(-305), ','), table.concat(math.digits(0), ',')", "5,0,3, 0"},
        {"table.concat(math.digits(-2147483648), ',')", "8,4,6,3,8,4,7,4,1,2"},
        {"#math.bitcheck(5), math.bitcheck(5)[1], math.bitcheck(5)[2], math.bitcheck(5)[3]",
         "32, true, false, true"},
        {"math.bitcheck(-1)[32], math.bitcheck(2^31)[32]", "true, true"},
        {"string.len_auto('abc'), string.len_auto('中文'), string.len_auto('')", "3, 2, 0"},
        {"string.len_auto('ab\\228'), string.len_auto('\\255abcdefg')", "0, 1"},
        {"string.cut_auto('abc', 5)", "abc, "},
        {"string.cut_auto('中文x', 1)", "中, 文x"},
        {"string.cut_auto('abc', 0)", ", abc"},
        {"string.cut_auto('abc', -1)", ", abc"},
        {"string.cut_auto('a\\228', 2)", "a\xE4, "},
    });
}

TEST_F(UtilityApiTest, ClockAndPeriodInVirtualTime) {
    clock.setMicros(5000123456);
    EXPECT_EQ(script->eval("os.milli(), os.micro()"), "5000123, 5000123456");
    // The first period has a limit of 1000 ms and the second has none; both start at the present
    // clock value.
    ASSERT_EQ(script->run("p = QnPeriod:create(1000) q = QnPeriod:create()"), "");
    clock.advanceMillis(300);
    expectAll({
        {"p:update()", "300"},
        {"p:checkExceed()", "false"},
    });
    clock.advanceMillis(699);
    EXPECT_EQ(script->eval("p:checkExceed()"), "false");
    // The update at 300 ms left 700 of the 1000 ms. After 699 more the limit still holds, and this
    // last millisecond reaches 700 exactly, which already counts as exceeded. The checks in
    // between do not restart the measured span, so the next update still returns 700.
    clock.advanceMillis(1);
    expectAll({
        {"p:checkExceed()", "true"},
        // The whole limit used up: exceeded from now on.
        {"p:update(), p:checkExceed()", "700, true"},
        // Without a limit, updating leaves it at 0: at once exceeded.
        {"q:update(), q:checkExceed()", "1000, true"},
        {"pcall(QnPeriod.update, {})", "false, argument #1 is not a QnPeriod"},
    });
    LogCapture log;
    clock.advanceMillis(42);
    EXPECT_EQ(script->eval("p:displayUpdate('load')"), "42");
    EXPECT_EQ(log.matching("load time:42").size(), 1u);
}

TEST_F(UtilityApiTest, GeometryMethods) {
    // Scaling changes the rectangle in place, so a local function scales it first and then reads
    // the fields: y 2 becomes 4 and width 3 becomes 6. The point test includes the left and lower
    // edges but not the right and upper ones: (0, 0) is inside a 10 by 10 area, (10, 5) is not.
    expectAll({
        {"Rect(1, 2, 3, 4):getOrigin():getX(), Rect(1, 2, 3, 4):getOrigin():getY()", "1, 2"},
        {"Rect(1, 2, 3, 4):getSize():getWidth(), Rect(1, 2, 3, 4):getSize():getHeight()", "3, 4"},
        {"(function() local r = Rect(1, 2, 3, 4) r:scale(2) return r.origin.y, r.size.width end)()",
         "4, 6"},
        {"Rect.rectContainPointInArray(nil, 0, 0, 10, 10, 0, 0)", "true"},
        {"Rect.rectContainPointInArray(nil, 0, 0, 10, 10, 10, 5)", "false"},
        {"Rect.rectContainPointInArray(nil, 0, 0, 10, 10, 5, 10)", "false"},
        {"pcall(Rect.getOrigin, Point(1, 2))", "false, argument #1 is not a Rect"},
    });
}

TEST_F(UtilityApiTest, NodeAndFrameMethods) {
    runningNode("node");
    script->withState([](lua_State* L) {
        stage::pushRefObject(
            L,
            stage::SpriteFrame::createWithTexture(nullptr, stage::Rect(10, 20, 30, 40), false,
                                                  stage::Point(1, 2), stage::Size(50, 60)),
            "SpriteFrame");
        lua_setglobal(L, "frame");
    });
    // A setter that returns nothing counts as nil before "or", so the getter's value is what gets
    // compared. The display rect starts at x = 1 - 30 / 2 = -14. For the merge, the 30 by 40
    // picture lies in its 50 by 60 original at x 11 to 41 and y 12 to 52, counted from the bottom.
    // The area from 10 to 30 on both axes overlaps it by 19 by 18, and the texture y becomes 20 +
    // (52 - 30) = 42. Merging leaves the frame itself unchanged for the next case.
    expectAll({
        {"node:setAnchorPointInArray(0.25, 1) or node:getAnchorPoint().x", "0.25"},
        {"node:setContentSizeInArray(7, 8) or node:getContentSize().height", "8"},
        {"frame:getRectInArray()", "10, 20, 30, 40"},
        {"frame:getOriginalSizeInArray()", "50, 60"},
        {"frame:getDisplayRect().origin.x, frame:getDisplayRect().size.height", "-14, 40"},
        {"SpriteFrame.getDisplayRect().size.width", "0"},
        {"frame:mergeRect(nil) == frame, frame:copy() == frame", "true, false"},
        {"frame:mergeRectInArray(0, 0, 25, 30, true):getOriginalSizeInArray()", "25, 30"},
        {"frame:mergeRect(Rect(10, 10, 20, 20), false):getOriginalSizeInArray()", "50, 60"},
        {"frame:mergeRect(Rect(10, 10, 20, 20), true):getRectInArray()", "10, 42, 19, 18"},
        {"SpriteFrame:createWithTextureAndRectInArray(nil, 0, 0, 1, 1)", "nil"},
    });
}

TEST_F(UtilityApiTest, SlicingFromScripts) {
    script->withState([](lua_State* L) {
        stage::pushRefObject(L, stage::Sprite::create(), "Sprite");
        lua_setglobal(L, "sprite");
        stage::pushRefObject(
            L, stage::SpriteFrame::createWithTexture(nullptr, stage::Rect(0, 0, 30, 60)),
            "SpriteFrame");
        lua_setglobal(L, "frame");
    });
    ASSERT_EQ(script->run("parts = sprite:cut2DGrid(frame, 30, 90)"), "");
    // Parts are numbered from 0 while the # operator counts from 1, so two parts show a length of
    // 1 and nine show 8. A scale of 2 fits a 30 high half stretched over the 60 left of the 90.
    // The child counts go from 2 to 9, not 11, because a new cut replaces the earlier parts.
    expectAll({
        {"#parts, parts[0] ~= nil, parts[2]", "1, true, nil"},
        {"parts[1]:isVisible(), parts[1]:getPosition().y, parts[1]:getScaleY()", "true, 30, 2"},
        {"sprite:getChildrenCount()", "2"},
        {"#sprite:cut9Grid(frame, 16, 100), sprite:getChildrenCount()", "8, 9"},
        {"sprite:cut9Grid(frame, 16, 100)[1]:isVisible()", "false"},
    });
}

TEST_F(UtilityApiTest, ScriptActionsCallTheirControllers) {
    runningNode("node");
    ASSERT_EQ(script->run("calls = {}"
                          "a = {QnFrameNext = function(self, dt) calls[#calls + 1] = 'a' .. dt end}"
                          "b = {QnFrameNext = function(self, dt) calls[#calls + 1] = 'b' .. dt end}"
                          "silent = {}"),
              "");
    // Capturing starts before the controllers are added, so the final check also covers the
    // refused calls and the controller without a QnFrameNext function: none of them may log.
    LogCapture log;
    expectAll({
        {"QnAddRunControl(node, a), QnAddRunControl(node, b), QnAddRunControl(node, silent)",
         "true, true, true"},
        {"QnAddRunControl(node), QnAddRunControl(node, a, b), QnAddRunControl({}, a)",
         "false, false, false"},
    });
    // 0.25 is exact in binary, so the step time turns into the same short text in the script.
    frames(2, 0.25f);
    EXPECT_EQ(script->eval("table.concat(calls, ' ')"), "a0.25 b0.25 a0.25 b0.25");
    EXPECT_TRUE(log.lines().empty());
}

TEST(LuaActionIdTest, ConsecutiveIds) {
    LuaAction first, second;
    // Compares the two ids with each other and not with fixed numbers, since actions created
    // earlier in the process may have used ids already.
    EXPECT_EQ(second.getActionID(), first.getActionID() + 1);
}

TEST_F(UtilityApiTest, GlobalEventsForwardForegroundAndBackground) {
    // The second argument selects the event: 1 for foreground, 2 for background, while 3 matches
    // neither posted event. The handler receives that same number, hence fg1 and bg2. The retains
    // sit in the same chunk so that they happen before the pool is drained.
    ASSERT_EQ(
        script->run("events = {}"
                    "fg = qnRegistGlobalEvent(function(v) events[#events + 1] = 'fg' .. v end, 1)"
                    "bg = qnRegistGlobalEvent(function(v) events[#events + 1] = 'bg' .. v end, 2)"
                    "none = qnRegistGlobalEvent(function(v) events[#events + 1] = 'x' end, 3)"
                    "fg:retain() bg:retain() none:retain()"),
        "");
    stage::PoolManager::sharedPoolManager()->drain(); // the scripts' retains hold them now
    stage::NotificationCenter* centre = stage::NotificationCenter::sharedNotificationCenter();
    // Background is posted first although its handler was registered second, so the recorded order
    // can come from the posts alone.
    centre->postNotification("event_come_to_background");
    centre->postNotification("event_come_to_foreground");
    EXPECT_EQ(script->eval("table.concat(events, ' ')"), "bg2 fg1");
    // A released event listens no more.
    ASSERT_EQ(script->run("bg:release() none:release()"), "");
    centre->postNotification("event_come_to_background");
    EXPECT_EQ(script->eval("table.concat(events, ' ')"), "bg2 fg1");
    ASSERT_EQ(script->run("fg:release()"), "");
}

TEST_F(UtilityApiTest, RequireJobLoadsModulesPerTick) {
    // Each module takes more than a tick's budget: one module per 0.11 s tick.
    ASSERT_EQ(
        script->run("job = QnRequireWorkThread:create()"
                    "job:doRequires({['lua/jobs/first'] = 1, ['lua/jobs/second'] = 2}, listen)"),
        "");
    // select(2, ...) drops the false from pcall and leaves the error message to compare.
    EXPECT_EQ(script->eval("select(2, pcall(job.doRequires, job, {x = 1}))"),
              "the job is already started");
    frames(2, 0.05f);
    EXPECT_EQ(script->eval("#loaded, #seen"), "0, 0");
    // The third frame brings the sum to 0.15 s, past 0.11, so one module loads and 0.04 s is
    // carried over. Two more frames make 0.14 s and load the second, which is reported as -1
    // because it is the last.
    frames(1, 0.05f);
    EXPECT_EQ(script->eval("#loaded, table.concat(seen, ',')"), "1, 0");
    frames(2, 0.05f);
    EXPECT_EQ(script->eval("#loaded, table.concat(seen, ',')"), "2, 0,-1");
    // Lua does not fix the order in which a table with string keys is walked, so the test asks
    // that the two modules differ and not which came first.
    EXPECT_EQ(script->eval("loaded[1] ~= loaded[2]"), "true");
    // Finished, the job can be filled again.
    EXPECT_EQ(script->eval("pcall(job.doRequires, job, {['lua/jobs/first'] = 1}, listen)"), "true");
}

TEST_F(UtilityApiTest, AnimateJobFeedsTheAnimationManager) {
    // A script table stands in for the animation manager and records the names it is fed. The keys
    // 3 and 7 leave gaps, so the job cannot rely on the # operator to find its entries.
    ASSERT_EQ(script->run(
                  "fed = {} QnAnimate = {QnManagerFrames = function(r) fed[#fed + 1] = r.name end}"
                  "job = QnAnimateWorkThread:create()"
                  "job:doAnimates({[3] = {name = 'walk'}, [7] = {name = 'run'}}, listen)"),
              "");
    frames(2, 0.05f);
    // Nothing moves the clock here, so both entries fit in one working tick and -1 is the first
    // value the listener gets.
    EXPECT_EQ(script->eval("#fed, seen[1]"), "2, -1");
    EXPECT_EQ(script->eval("fed[1] ~= fed[2]"), "true");
}

TEST_F(UtilityApiTest, JobsRefuseBadCalls) {
    // The parentheses in the last case cut the results of pcall down to the first, so that the
    // message is not compared.
    expectAll({
        {"select(2, pcall(QnRequireWorkThread.doRequires, QnRequireWorkThread:create(), {}))",
         "the job has nothing to do"},
        {"pcall(QnRequireWorkThread.doRequires, QnAnimateWorkThread:create(), {a = 1})",
         "false, argument #1 is not a QnRequireWorkThread"},
        {"(pcall(QnAnimateWorkThread.doAnimates, QnAnimateWorkThread:create(), 5))", "false"},
    });
}
} // namespace
