// Handler calls, argument passing, the closed engine and the refused entries.
#include "ScriptTestEngine.h"

#include "script_support/LuaEngine.h"
#include "script_support/LuaGCAsync.h"
#include "stage/base/Touch.h"
#include "stage/director/Director.h"

#include <gtest/gtest.h>

namespace {

// The tests drive a real engine through script handlers: a Lua function is registered for an
// integer handle, arguments are pushed, the handle is called, and the integer result, the captured
// log and the script's globals are compared. An open engine answers -1 when a handler fails and
// leaves its stack empty after the call, while a closed one answers 0. The last tests run entries
// that must stop the process, in child processes.
struct HandlerCase {
    const char* function;
    int expected;
    const char* logged; // expected log text, or null for none
};

class LuaEngineTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so globals such as seen and a closed state do not
    // carry over.
    ScriptTestEngine script;

    // After a handler call the stack must be empty: the next push lands at index 1.
    int stackTopAfterPush() {
        // The push returns the index where the value landed, so 1 means nothing was below it. The
        // empty handler called next clears this probe value, which lets the check be repeated in a
        // loop.
        int top = script.engine()->pushIntegerToLuaStack(0);
        script.engine()->executeFunctionByHandler(script.handler("function() end"), 0);
        return top;
    }
};

TEST_F(LuaEngineTest, HandlerResultsAndErrorsLeaveTheStackEmpty) {
    // Numbers are cut to integers (2.9 gives 2), booleans become 1 or 0, and a string gives 0 even
    // when it looks numeric. An error value that is a table is logged by its type, and a handle to
    // something other than a function fails like an error does.
    const HandlerCase cases[] = {
        {"function() return 7 end", 7, nullptr},
        {"function() return 2.9 end", 2, nullptr},
        {"function() return true end", 1, nullptr},
        {"function() return false end", 0, nullptr},
        {"function() return '12' end", 0, nullptr},
        {"function() end", 0, nullptr},
        {"function() error('boom') end", -1,
         "[LUA ERROR] [string \"return function() error('boom') end\"]:1: boom"},
        {"function() error({}) end", -1, "[LUA ERROR] table"},
        {"{}", -1, "does not reference a Lua function"},
    };
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.function);
        int handler = script.handler(c.function);
        LogCapture log;
        // Leftovers on the stack are cleared by the call as well.
        script.engine()->pushStringToLuaStack("leftover");
        script.engine()->pushIntegerToLuaStack(1);
        // Only one argument is announced although two values were pushed, so "leftover" lies below
        // the arguments and must be gone afterwards too.
        EXPECT_EQ(c.expected, script.engine()->executeFunctionByHandler(handler, 1));
        if (c.logged) {
            EXPECT_EQ(1u, log.matching(c.logged).size());
        } else {
            EXPECT_TRUE(log.matching("[LUA ERROR]").empty());
        }
        EXPECT_EQ(1, stackTopAfterPush());
    }
}

TEST_F(LuaEngineTest, UnknownHandlerLogsItsReference) {
    LogCapture log;
    // The integer argument has no function to consume it, so the stack check below also proves
    // that the failing path drops it.
    EXPECT_EQ(-1, script.engine()->executeFunctionWithIntegerData(987654, 1));
    EXPECT_EQ(1u,
              log.matching("[LUA ERROR] function refid '987654' does not reference a Lua function")
                  .size());
    EXPECT_EQ(1, stackTopAfterPush());
}

TEST_F(LuaEngineTest, ArgumentsReachTheHandler) {
    // The handler returns its argument count and keeps the values in the global seen, so the
    // result checks how many arrived and eval checks what they were.
    int h = script.handler("function(...) seen = {...} return select('#', ...) end");
    LuaEngine* e = script.engine();
    EXPECT_EQ(1, e->executeFunctionWithIntegerData(h, -5));
    EXPECT_EQ("-5", script.eval("seen[1]"));
    // 0.25 and the 0.5 below are exact in binary, so their text has no float rounding digits.
    EXPECT_EQ(1, e->executeFunctionWithFloatData(h, 0.25f));
    EXPECT_EQ("0.25", script.eval("seen[1]"));
    EXPECT_EQ(1, e->executeSchedule(h, 0.5f));
    EXPECT_EQ("0.5", script.eval("seen[1]"));
    EXPECT_EQ(1, e->executeFunctionWithBooleanData(h, true));
    EXPECT_EQ("true", script.eval("seen[1]"));
    e->pushIntegerToLuaStack(3);
    e->pushStringToLuaStack("three");
    e->pushFloatToLuaStack(4);
    // Arguments arrive in the order they were pushed, and the float 4 prints without a fraction.
    EXPECT_EQ(3, e->executeFunctionByHandler(h, 3));
    EXPECT_EQ("3, three, 4", script.eval("seen[1], seen[2], seen[3]"));
}

TEST_F(LuaEngineTest, TouchesArriveAsIdAndDesignCoordinates) {
    int h = script.handler("function(kind, t) seen = {kind, unpack(t)} return #t end");
    stage::Touch a, b;
    a.setTouchInfo(3, 10, 20);
    b.setTouchInfo(5, 30, 40);
    // All touches travel in one flat table of id, x and y, so two touches give a length of 6. The
    // kind comes first as a number: 1 for moved here, 2 for ended below.
    EXPECT_EQ(6, script.engine()->executeTouchesEvent(h, stage::TOUCH_MOVED, {&a, &b}));
    stage::Director* director = stage::Director::sharedDirector();
    // Expected positions go through the director's own conversions, so the test does not depend on
    // the window or design size.
    auto design = [&](const stage::Touch& t) {
        return director->getAbstractPointFromWindowPoint(
            director->convertToGL(t.getLocationInView()));
    };
    char expected[128];
    snprintf(expected, sizeof expected, "1, 3, %g, %g, 5, %g, %g", design(a).x, design(a).y,
             design(b).x, design(b).y);
    EXPECT_EQ(expected, script.eval("unpack(seen)"));

    int one = script.handler("function(kind, x, y) seen = {kind, x, y} end");
    // The single-touch call passes x and y as plain arguments, with no id and no table.
    script.engine()->executeTouchEvent(one, stage::TOUCH_ENDED, &b);
    snprintf(expected, sizeof expected, "2, %g, %g", design(b).x, design(b).y);
    EXPECT_EQ(expected, script.eval("unpack(seen)"));
}

TEST_F(LuaEngineTest, CustomFunctionErrorsStayInside) {
    LogCapture log;
    // luaL_error leaves the callback by a non-local jump, so the engine has to run it in a
    // protected call; an unprotected error would end the process. The evaluation below shows the
    // state still works.
    script.engine()->executeCustomFunction(
        [](lua_State* L, void*) { luaL_error(L, "native failure"); }, nullptr);
    EXPECT_EQ(1u, log.matching("native failure").size());
    EXPECT_EQ("2", script.eval("1 + 1"));
}

TEST_F(LuaEngineTest, JsonLibraryIsOpen) {
    EXPECT_EQ("[1,2]", script.eval("cjson.encode({1, 2})"));
    // The safe variant returns nil and a message for bad input instead of raising an error.
    EXPECT_EQ("nil, Expected value but found invalid token at character 1",
              script.eval("package.loaded['cjson.safe'].decode('x')"));
}

TEST_F(LuaEngineTest, ClosedEngineAnswersZeroWithoutTouchingTheState) {
    // Registered before closing, so the calls below use a handle that was valid while the state
    // was open.
    int h = script.handler("function() return 5 end");
    LuaEngine* e = script.engine();
    e->closeState();
    EXPECT_EQ(nullptr, e->getLuaGC());
    stage::Touch touch;
    const std::pair<const char*, std::function<int()>> calls[] = {
        {"removeObjectByID", [&] { return e->removeObjectByID(1); }},
        {"removeLuaHandler", [&] { return e->removeLuaHandler(h); }},
        {"executeScriptFile", [&] { return e->executeScriptFile("lua/none"); }},
        {"executeFunctionByHandler", [&] { return e->executeFunctionByHandler(h, 0); }},
        {"executeFunctionWithIntegerData", [&] { return e->executeFunctionWithIntegerData(h, 1); }},
        {"executeFunctionWithFloatData", [&] { return e->executeFunctionWithFloatData(h, 1); }},
        {"executeFunctionWithBooleanData",
         [&] { return e->executeFunctionWithBooleanData(h, true); }},
        {"executeFunctionWithObject",
         [&] { return e->executeFunctionWithObject(h, &touch, "Ref"); }},
        {"pushIntegerToLuaStack", [&] { return e->pushIntegerToLuaStack(1); }},
        {"pushFloatToLuaStack", [&] { return e->pushFloatToLuaStack(1); }},
        {"pushStringToLuaStack", [&] { return e->pushStringToLuaStack("x"); }},
        {"executeTouchEvent", [&] { return e->executeTouchEvent(h, 0, &touch); }},
        {"executeTouchesEvent", [&] { return e->executeTouchesEvent(h, 0, {&touch}); }},
        {"executeSchedule", [&] { return e->executeSchedule(h, 0.1f); }},
        {"executeCustomFunction",
         [&] { return e->executeCustomFunction([](lua_State*, void*) {}, nullptr); }},
    };
    // The expected answer is 0, not the -1 that an open engine gives for a handle it cannot call.
    for (const auto& call : calls)
        EXPECT_EQ(0, call.second()) << call.first;
}

using LuaEngineDeathTest = LuaEngineTest;

TEST_F(LuaEngineDeathTest, RefusedEntriesStop) {
    // This style runs the test binary again for each death check, so the child sets up its own
    // engine instead of continuing from a fork of a possibly threaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LuaEngine* e = script.engine();
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"getLuaState", [&] { e->getLuaState(); }},
        {"addSearchPath", [&] { e->addSearchPath("x"); }},
        {"executeString", [&] { e->executeString("x = 1"); }},
        {"executeGlobalFunction", [&] { e->executeGlobalFunction("f"); }},
        {"pushBooleanToLuaStack", [&] { e->pushBooleanToLuaStack(1); }},
        {"pushObjectToLuaStack", [&] { e->pushObjectToLuaStack(nullptr, "Ref"); }},
    };
    // The statement runs in a child process, so one entry stopping does not keep the next from
    // being checked.
    for (const auto& call : refused)
        EXPECT_DEATH(call.second(), "cause:script not thread safe!") << call.first;
}

TEST_F(LuaEngineDeathTest, SecondStateStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fixture already holds the one permitted state, so asking for another engine must stop
    // the process.
    EXPECT_DEATH(LuaEngine::engine(), "cause:lua state must be single instance!");
}

} // namespace
