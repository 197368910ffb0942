// Every native function a script can reach, called once with each kind of argument on
// a real script engine with the start-up's API: the process survives every call, and
// calls with arguments of the wrong kind fail as script errors.
#include "BindingWalk.h"
#include "RenderFixture.h"
#include "ScriptTestEngine.h"

#include "lua_normal/LuaBuffer.h"

#include <algorithm>
#include <optional>

namespace {

class BindingWalkTest : public gfxtest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        script.emplace();
        script->withState([](lua_State* L) { lua_initbuffer(L); });
    }
    void TearDown() override {
        script.reset();
        RenderTest::TearDown();
    }
    bool hasTarget(const BindingWalk& walk, const std::string& name) {
        for (size_t i = 0; i < walk.targetCount(); ++i)
            if (walk.targetName(i) == name)
                return true;
        return false;
    }
    std::optional<ScriptTestEngine> script;
};

TEST_F(BindingWalkTest, EveryFunctionSurvivesEveryKindOfArgument) {
    bool walked = false;
    script->withState([&](lua_State* L) {
        BindingWalk walk(L);
        // The walk reaches the hand-written registrations, the classes and the generated
        // binding, and leaves the standard libraries alone.
        for (const char* name :
             {"QnRequireWorkThread.__gc", "QnPeriod.checkExceed", "math.round", "string.cut_auto",
              "QnProtocolParse", "Node.setPosition", "Point.new", "Point[.get].x", "Ref.release"})
            EXPECT_TRUE(hasTarget(walk, name)) << name;
        for (const char* name : {"math.floor", "string.rep", "pcall"})
            EXPECT_FALSE(hasTarget(walk, name)) << name;
        EXPECT_GT(walk.walkAll(), 0u);
        walked = true;
    });
    EXPECT_TRUE(walked);
    EXPECT_EQ("", script->run("assert(Node:create():getTag() ~= nil)"));
}

TEST_F(BindingWalkTest, WrongKindsOfArgumentsAreScriptErrors) {
    const char* const calls[] = {
        "QnRequireWorkThread.__gc(QnPeriod:create(0))",
        "QnAnimateWorkThread.__gc(QnRequireWorkThread:create())",
        "QnPeriod.update(QnRequireWorkThread:create())",
        "QnRequireWorkThread.doRequires(QnAnimateWorkThread:create(), {a = 1})",
        "Point.getX(Size:new(1, 2))",
        "Action.__newindex(FadeTo)",
    };
    for (const char* call : calls)
        EXPECT_NE("", script->run(call)) << call;
}

TEST_F(BindingWalkTest, ACollectedJobIsReleasedOnce) {
    ASSERT_EQ("", script->run(R"(
        job = QnRequireWorkThread:create()
        getmetatable(job).__gc(job)
        job = nil
        collectgarbage('collect')
    )"));
}

} // namespace
