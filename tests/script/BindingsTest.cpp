// The engine's generated bindings as scripts use them: typed objects, one user datum
// per object, handlers from script functions, dead objects disarmed.
#include "ScriptTestEngine.h"

#include "stage/base/AutoreleasePool.h"
#include "stage/director/Director.h"
#include "stage/scheduler/Scheduler.h"

#include <gtest/gtest.h>

namespace {

class BindingsTest : public ::testing::Test {
protected:
    ScriptTestEngine script;
};

TEST_F(BindingsTest, ObjectsKeepTheirMostDerivedType) {
    ASSERT_EQ("", script.run(R"(
        root = Node:create()
        root:setPosition(3, 4)
        layer = Layer:create()
        root:addChild(layer, 1, 7)
        scene = Scene:create()
    )"));
    const std::pair<const char*, const char*> cases[] = {
        {"root:getPosition().x, root:getPosition().y", "3, 4"},
        {"tolua.type(root:getChildByTag(7))", "Layer"},
        {"rawequal(root:getChildByTag(7), layer)", "true"},
        {"rawequal(layer:getParent(), root)", "true"},
        {"root:getChildrenCount(), root:getChildren():count()", "1, 1"},
        {"tolua.type(cast('Node', layer))", "Layer"},
        {"tolua.type(cast('Scene', scene))", "Scene"},
        {"cast('Sprite', layer)", "nil"},
        {"tolua.type(Sequence:createWithTwoActions(DelayTime:create(1), FadeOut:create(1)))",
         "Sequence"},
        {"tolua.type(cast('Action', MoveTo:create(1, Point:new(1, 2))))", "MoveTo"},
        {"Director:sharedDirector():getAnimationInterval() > 0", "true"},
        {"kTextAlignmentCenter, kTouchesOneByOne", "1, 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script.eval(c.first)) << c.first;
}

TEST_F(BindingsTest, ScriptFunctionsBecomeHandlers) {
    ASSERT_EQ("", script.run(R"(
        ticks = 0
        entry = Director:sharedDirector():getScheduler():scheduleScriptFunc(function(dt) ticks = ticks + dt end, 0, false)
        node = Node:create()
        node:registerScriptHandler(function() end)
    )"));
    EXPECT_EQ("true, true", script.eval("entry > 0, node:getScriptHandler() ~= 0"));
    stage::Director::sharedDirector()->getScheduler()->update(0.25f);
    EXPECT_EQ("0.25", script.eval("ticks"));
    ASSERT_EQ("",
              script.run("Director:sharedDirector():getScheduler():unscheduleScriptEntry(entry)"));
    stage::Director::sharedDirector()->getScheduler()->update(0.25f);
    EXPECT_EQ("0.25", script.eval("ticks"));
}

TEST_F(BindingsTest, DeadObjectsFailCleanly) {
    ASSERT_EQ("", script.run("gone = Node:create() gone:setTag(5)"));
    EXPECT_EQ("5", script.eval("gone:getTag()"));
    // The autorelease pool held the only reference.
    stage::PoolManager::sharedPoolManager()->drain();
    EXPECT_EQ("false", script.eval("(pcall(function() return gone:getTag() end))"));
    EXPECT_EQ("false", script.eval("(pcall(function() Node:create():addChild(gone) end))"));
}

TEST_F(BindingsTest, ScriptsGiveUpOnlyTheReferencesTheyTook) {
    ASSERT_EQ("", script.run("kept = Node:create() kept:retain() kept:retain()"));
    const std::pair<const char*, bool> calls[] = {
        {"Node:create():release()", false}, {"Node:create():autorelease()", false},
        {"kept:release()", true},           {"kept:autorelease()", true},
        {"kept:release()", false},
    };
    for (const auto& c : calls)
        EXPECT_EQ(c.second, script.run(c.first).empty()) << c.first;
    stage::PoolManager::sharedPoolManager()->drain();
    // The pool's reference and the two retains are gone: so is the object.
    EXPECT_EQ("false", script.eval("(pcall(function() return kept:getTag() end))"));
}

TEST_F(BindingsTest, ValuesMadeWithNewAreTheScriptsToCollect) {
    ASSERT_EQ("", script.run(R"(
        before = totalGeometry()
        for i = 1, 50 do local p, s, r = Point:new(i, i), Size:new(i, i), Rect:new(0, 0, i, i) end
        collectgarbage('collect')
        freed = Point:new(1, 2)
        Point.__gc(freed)
    )"));
    EXPECT_EQ("0", script.eval("totalGeometry() - before"));
    // A value freed by hand is cut off from its memory; nothing frees it twice.
    EXPECT_EQ("false, false", script.eval("(pcall(function() return freed.x end)), "
                                          "(pcall(Point.__gc, freed))"));
    EXPECT_EQ("", script.run("freed = nil collectgarbage('collect')"));
}

// The engine keeps its objects by their reference counts: a script calling the
// collection event on one changes nothing, and the object goes on working.
TEST_F(BindingsTest, AScriptCallingTheCollectorLeavesEngineObjectsAlone) {
    ASSERT_EQ("", script.run(R"(
        kept = Node:create()
        kept:setTag(3)
        Node.__gc(kept)
        Ref.__gc(kept)
        collectgarbage('collect')
    )"));
    EXPECT_EQ("3, true",
              script.eval("kept:getTag(), (function() local c = Node:create() "
                          "kept:addChild(c) return rawequal(c:getParent(), kept) end)()"));
    // When the object dies its datum is cut off, and a later collection event fails cleanly.
    stage::PoolManager::sharedPoolManager()->drain();
    EXPECT_EQ("false, false", script.eval("(pcall(function() return kept:getTag() end)), "
                                          "(pcall(Node.__gc, kept))"));
}

// A particle unit a script makes is autoreleased like every created object: kept by
// nothing, it goes with the pool; given to an effect, the effect keeps it.
TEST_F(BindingsTest, ParticleUnitsOfScriptsLiveAsLongAsTheirHolders) {
    ASSERT_EQ("", script.run(R"(
        loose, held = QnParticleUnit:create('none'), QnParticleUnit:create('none')
        effect = QnEffectUnit:create()
        effect:retain()
        effect:addParticle(held)
        effect:addParticle(held)
    )"));
    stage::PoolManager::sharedPoolManager()->drain();
    EXPECT_EQ("false, true", script.eval("(pcall(function() return loose:getRotateSpeed() end)), "
                                         "(pcall(function() return held:getRotateSpeed() end))"));
    EXPECT_EQ("", script.run("effect:release()"));
}

TEST_F(BindingsTest, LayersClipTheirContentOnRequest) {
    EXPECT_EQ("false, true, false",
              script.eval("(function() local l = Layer:create() local a = l:getContentClip() "
                          "l:setContentClip(true) local b = l:getContentClip() "
                          "l:setContentClip(false) return a, b, l:getContentClip() end)()"));
}

} // namespace

// Integer arguments and fields take any script number: out of the declared type's range
// it is saturated, NaN is 0.
TEST_F(BindingsTest, IntegerArgumentsSaturate) {
    const std::pair<const char*, const char*> cases[] = {
        {"(function() local n = Node:create() n:setTag(0/0) return n:getTag() end)()", "0"},
        {"(function() local n = Node:create() n:setTag(2^53) return n:getTag() end)()",
         "2147483647"},
        {"(function() local n = Node:create() n:setTag(-1/0) return n:getTag() end)()",
         "-2147483648"},
        {"(function() local n = Node:create() n:setTag(-7.9) return n:getTag() end)()", "-7"},
        {"(function() local s, o = Sprite:create(), {} for i, v in ipairs({300, -1, 0/0}) do "
         "s:setOpacity(v) o[i] = s:getOpacity() end return unpack(o) end)()",
         "255, 0, 0"},
        {"(function() local c = Sprite:create():getColor() c.g = 1/0 return c.g end)()", "255"},
        // A capacity is only a reservation: a huge one reserves no more than a few.
        {"Array:createWithCapacity(-1):count(), Array:createWithCapacity(2^53):count()", "0, 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script.eval(c.first)) << c.first;
}
