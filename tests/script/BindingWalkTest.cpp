// Every native function a script can reach, called once with each kind of argument on
// a real script engine with the start-up's API: the process survives every call, and
// calls with arguments of the wrong kind fail as script errors.
#include "BindingWalk.h"
#include "RenderFixture.h"
#include "ScriptFixture.h"

#include "lua_normal/LuaBuffer.h"
#include "stage/actions/ActionManager.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/director/Director.h"

#include <algorithm>

namespace {

class BindingWalkTest : public ScriptFixture<gfxtest::RenderTest> {
protected:
    // The base SetUp goes first because script is used right after it. lua_initbuffer then works
    // on the same state the test body will use.
    void SetUp() override {
        ScriptFixture::SetUp();
        script->withState([](lua_State* L) { lua_initbuffer(L); });
    }
    // Compares whole names, table included, as in "Node.setPosition"; a bare "setPosition" would
    // not match.
    bool hasTarget(const BindingWalk& walk, const std::string& name) {
        for (size_t i = 0; i < walk.targetCount(); ++i)
            if (walk.targetName(i) == name)
                return true;
        return false;
    }
};

TEST_F(BindingWalkTest, EveryFunctionSurvivesEveryKindOfArgument) {
    // Set as the last step of the callback, so the check after withState shows that the walk came
    // to its end and was not cut short by an error on the way.
    bool walked = false;
    script->withState([&](lua_State* L) {
        BindingWalk walk(L);
        // The walk reaches the hand-written registrations, the classes and the generated
        // binding, and leaves the standard libraries alone.
        for (const char* name :
             {"QnRequireWorkThread.__gc", "QnPeriod.checkExceed", "math.round", "string.cut_auto",
              "QnProtocolParse", "Node.setPosition", "Point.new", "Point[.get].x", "Ref.release"})
            EXPECT_TRUE(hasTarget(walk, name)) << name;
        // math.round and string.cut_auto are expected above while math.floor and string.rep are
        // refused here, so the standard functions are left out one by one and not by skipping
        // their whole tables.
        for (const char* name : {"math.floor", "string.rep", "pcall"})
            EXPECT_FALSE(hasTarget(walk, name)) << name;
        // The samples in relations to each other are all made.
        std::vector<std::string> samples;
        // The names are copied out first so that a sample that was not made is reported by its own
        // name.
        for (size_t i = 0; i < walk.sampleCount(); ++i)
            samples.push_back(walk.sampleName(i));
        for (const char* name :
             {"tree leaf", "running action", "endless action", "batched sprite", "another texture"})
            EXPECT_NE(samples.end(), std::find(samples.begin(), samples.end(), name)) << name;
        EXPECT_GT(walk.walkAll(), 0u);
        walked = true;
    });
    EXPECT_TRUE(walked);
    // Surviving the walk is not enough: the engine must still create a node and answer a call on
    // it afterwards. An empty string from run means that no error was raised.
    EXPECT_EQ("", script->run("assert(Node:create():getTag() ~= nil)"));
}

TEST_F(BindingWalkTest, WrongKindsOfArgumentsAreScriptErrors) {
    // Most of these pass a live object of another class, which a check for "some object" would let
    // through. The __gc rows matter most, as taking the wrong object there would release it as
    // something it is not. The last row passes a class table where an object belongs, with no key
    // or value.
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

// What a script cannot ask of the engine is refused, logged, and the objects stay as
// they were.
TEST_F(BindingWalkTest, MisusesOfTheEngineAreRefused) {
    // Builds what the cases share: root holds middle, middle holds leaf, and move runs on root.
    // batch and batched use texture, while other comes from a second label and serves as the
    // foreign texture.
    ASSERT_EQ("", script->run(R"(
        root, middle, leaf = Node:create(), Node:create(), Node:create()
        root:addChild(middle) middle:addChild(leaf)
        texture = LabelTTF:create('one', '', 12):getTexture()
        other = LabelTTF:create('other', '', 12):getTexture()
        batch, batched = SpriteBatchNode:createWithTexture(texture), Sprite:createWithTexture(texture)
        batch:addChild(batched)
        move = MoveBy:create(1, Point:new(1, 1))
        root:runAction(move)
    )"));
    // The cases run in order on the shared objects, so a row can rely on what earlier ones left.
    // move is refused a second time on root and refused on middle while root still runs it; after
    // stopAction(move) middle may take it and counts 1. The first rows try to make a node its own
    // child or ancestor, which would close the tree into a loop. In the Dictionary row the string
    // key comes first, so the integer key is refused and the count stays 1.
    const std::pair<const char*, const char*> cases[] = {
        {"root:addChild(root) return root:getChildrenCount()", "1"},
        {"leaf:addChild(root) return root:getParent(), leaf:getChildrenCount()", "nil, 0"},
        {"middle:addChild(root, 0, 1) return root:getParent()", "nil"},
        {"root:addChild(leaf) return rawequal(leaf:getParent(), middle)", "true"},
        {"Node:create():addChild(middle) return rawequal(middle:getParent(), root)", "true"},
        {"return root:getChildByTag(-1), root:getActionByTag(-1)", "nil, nil"},
        {"root:stopActionByTag(-1) return root:numberOfRunningActions()", "1"},
        {"root:reorderChild(leaf, 5) return leaf:getZOrder()", "0"},
        {"root:runAction(move) return root:numberOfRunningActions()", "1"},
        {"middle:runAction(move) return middle:numberOfRunningActions()", "0"},
        {"root:stopAction(move) middle:runAction(move) return middle:numberOfRunningActions()",
         "1"},
        {"return Sequence:createWithTwoActions(RepeatForever:create(DelayTime:create(1)), "
         "DelayTime:create(1))",
         "nil"},
        {"local a = Array:create() a:addObject(Node:create()) return Sequence:create(a)", "nil"},
        {"local a = PointArray:create() a:addControlPoint(Point:new(1, 1)) "
         "local p = PathBy:create(1, a) p:setPoints(PointArray:create()) return p:reverse()",
         "nil"},
        {"local d = Dictionary:create() d:setObject(root, 'a') d:setObject(leaf, 1) "
         "return d:count(), d:objectForKey(1)",
         "1, nil"},
        {"local s = Sequence:createWithTwoActions(DelayTime:create(0), DelayTime:create(0)) "
         "return tolua.type(s)",
         "Sequence"},
        {"leaf:runAction(Animate:create(Animation:create())) return leaf:numberOfRunningActions()",
         "1"},
        {"batch:addChild(Sprite:createWithTexture(other)) return batch:getChildrenCount()", "1"},
        {"batch:addChild(Node:create()) return batch:getChildrenCount()", "1"},
        {"batched:addChild(Sprite:createWithTexture(other)) return batched:getChildrenCount()",
         "0"},
        {"batched:setTexture(other) return rawequal(batched:getTexture(), texture)", "true"},
        {"batched:ignoreAnchorPointForPosition(true) return "
         "batched:isIgnoreAnchorPointForPosition()",
         "false"},
    };
    // The function wrapper turns several statements into one expression, which eval needs; several
    // results come back joined by ", ".
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script->eval("(function() " + std::string(c.first) + " end)()"))
            << c.first;
    // The actions above run their time on the frames without stopping anything (the nodes
    // are in no running scene: their actions start paused).
    ASSERT_EQ("",
              script->run("middle:resumeSchedulerAndActions() leaf:resumeSchedulerAndActions()"));
    // The steps add up to 2.5 s. The second alone is longer than the 1 s of move, so the action is
    // over even if the first step only starts it.
    for (float dt : {0.5f, 2.0f})
        stage::Director::sharedDirector()->getActionManager()->update(dt);
    EXPECT_EQ("0, 0",
              script->eval("middle:numberOfRunningActions(), leaf:numberOfRunningActions()"));
    // A node that only its action holds lives through its own cleanup.
    ASSERT_EQ("", script->run("lone = Node:create() lone:runAction(DelayTime:create(5))"));
    // Drops the pool's reference from create, so that the running DelayTime alone keeps the node.
    // cleanup takes that action away while the node's own method is still running.
    stage::PoolManager::sharedPoolManager()->drain();
    EXPECT_EQ("", script->run("lone:cleanup()"));
}

// The collection event is called by hand first, then job is cleared so that the real collector
// reaches the same datum. The second event must find nothing left to release.
TEST_F(BindingWalkTest, ACollectedJobIsReleasedOnce) {
    ASSERT_EQ("", script->run(R"(
        job = QnRequireWorkThread:create()
        getmetatable(job).__gc(job)
        job = nil
        collectgarbage('collect')
    )"));
}

} // namespace
