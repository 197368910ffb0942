// Effects as scripts build and play them through the generated bindings: units from
// description files, the effect's batches and layers, the manager ticked by the script,
// the finish callback, the pool's entries and their failures.
#include "ParticleFiles.h"
#include "script/ScriptTestEngine.h"

#include <optional>

namespace {

// Gives each test a new script engine with a description file on disk and makeEffect ready. Tests
// run several chunks, so what they share are script globals.
class EffectScriptTest : public particletest::ParticleFilesTest {
protected:
    void SetUp() override {
        ParticleFilesTest::SetUp();
        script.emplace();
        ASSERT_EQ("", script->run("DOT = '" + write("dot.plist", particletest::kDot) + "'"));
        // The layer is retained because later chunks still use it; TearDown releases it.
        ASSERT_EQ("", script->run(R"(
            layer = Layer:create()
            layer:retain()
            function makeEffect()
                local unit = QnParticleUnit:create(DOT)
                unit:setLayer(1)
                unit:setOffsetX(4)
                unit:setLivetime(1)
                local effect = QnEffectUnit:create()
                effect:addParticle(unit)
                effect:addDone()
                effect:setDownLayer(layer)
                effect:setUpLayer(layer)
                return effect, unit
            end
            manager = QnParticleMgr:SharedParticleMgr()
            pool = QnParticlePool:sharedPool()
        )"));
    }
    // The script empties the pool and releases the layer while its engine still exists; only then
    // do the engine and the base fixture's files go.
    void TearDown() override {
        script->run("pool:releaseAll() layer:release()");
        script.reset();
        ParticleFilesTest::TearDown();
    }
    // Optional, so that the engine can start after the base SetUp and end before the base
    // TearDown.
    std::optional<ScriptTestEngine> script;
};

TEST_F(EffectScriptTest, AScriptBuildsPlaysAndFinishesAnEffect) {
    ASSERT_EQ("", script->run(R"(
        effect, unit = makeEffect()
        effect:setRuntime(0.5)
        effect:setPosition(10, 20, true)
        finished = 0
        effect:setFinshCallbackLuaFun(function() finished = finished + 1 end)
        effect:play()
        manager:update(0.3)
    )"));
    // State after 0.3 s of a 0.5 s run. The unit's layer 1 leads to the one batch that exists, and
    // the other three getters give nil. The particle's x is 4, the unit's offset alone, without
    // the effect's 10.
    const std::pair<const char*, const char*> cases[] = {
        {"tolua.type(effect:getDAL()), effect:getDL(), effect:getL(), effect:getAL()",
         "ParticleBatchNode, nil, nil, nil"},
        {"rawequal(effect:getDAL():getParent(), layer)", "true"},
        {"effect:getPosition().x, effect:getPosition().y", "10, 20"},
        {"tolua.type(unit:getParticle()), unit:getParticle():getFileName() == DOT",
         "DescribedParticleSystem, true"},
        {"unit:getParticle():getPosition().x, unit:getParticle():getParticleCount() > 0",
         "4, true"},
        {"manager:getEffNum(), finished", "1, 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script->eval(c.first)) << c.first;
    // At 0.6 s the runtime is over: the callback has run once and the batch has left its layer.
    ASSERT_EQ("", script->run("manager:update(0.3)"));
    EXPECT_EQ("1, nil", script->eval("finished, effect:getDAL():getParent()"));
    // The finished effect leaves the manager's count by the following update, which must not be
    // skipped before checking for 0.
    ASSERT_EQ("", script->run("manager:update(0.1)"));
    EXPECT_EQ("0", script->eval("manager:getEffNum()"));
}

TEST_F(EffectScriptTest, ThePoolAnswersScriptsWithValuesNotStops) {
    ASSERT_EQ("", script->run(R"(
        effect = makeEffect()
        effect:setGroup("town")
        pool:addEffect(3, effect)
    )"));
    // The order matters, as each step works on the state the earlier ones left. While the effect
    // is handed out, refresh and clearGroup answer false; once it is released, refresh answers
    // true and drops it.
    const std::pair<const char*, const char*> steps[] = {
        {"pool:hasEffect(3), pool:hasEffect(4)", "true, false"},
        {"rawequal(pool:getEffect(3), effect)", "true"},
        {"pool:refresh(3), pool:clearGroup('town')", "false, false"},
        {"(function() pool:releaseEffect(3, effect) return pool:refresh(1) end)()", "true"},
        {"pool:hasEffect(3)", "false"}, // refresh dropped the free effect
        {"pool:getEffect(9)", "nil"},
    };
    // Has to exist before the steps run in order to catch what they log.
    LogCapture log;
    for (const auto& s : steps)
        EXPECT_EQ(s.second, script->eval(s.first)) << s.first;
    // Exactly one line is expected, although two calls in the steps answer false.
    EXPECT_EQ(
        log.matching("Scene Particle " + std::string(m_dir) + "/dot.plist must be release").size(),
        1u);
}

TEST_F(EffectScriptTest, TheManagerCullsAgainstTheViewAScriptSets) {
    ASSERT_EQ("", script->run(R"(
        effect, unit = makeEffect()
        effect:setClipLevel(1)
        effect:setPosition(300, 300, true)
        effect:play()
        manager:setViewRect(50, 50, 100, 100)
        manager:update(0.25)
    )"));
    // The effect lies outside the view, so it is not just hidden: its unit has no particles after
    // 0.25 s either.
    EXPECT_EQ("false, 0", script->eval("effect:getDAL():isVisible(), "
                                       "unit:getParticle():getParticleCount()"));
    // Moving the view is enough to bring the effect back. It was not played again, and the next
    // update both shows it and lets it emit.
    ASSERT_EQ("", script->run("manager:setViewRect(300, 300, 100, 100) manager:update(0.25)"));
    EXPECT_EQ("true, true", script->eval("effect:getDAL():isVisible(), "
                                         "unit:getParticle():getParticleCount() > 0"));
}

} // namespace
