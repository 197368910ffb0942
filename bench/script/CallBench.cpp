// The cost of one executeFunctionWithFloatData call (the per-frame schedule path: lock,
// lock-wait check, push, protected call, result, stack cleared), against the same call
// made directly through the Lua API on the same state.
#include "script_support/LuaEngine.h"
#include "stage/script/ScriptEngine.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <lua.hpp>

namespace {

LuaEngine* g_engine = nullptr;
// Registry reference of the Lua function that both benchmarks call; it is set in main before they
// run.
int g_handler = 0;
// Zero means not measured, for example when a filter leaves that benchmark out; main then prints
// no ratio.
double g_engineNs = 0;
double g_directNs = 0;

void BM_ExecuteFunctionWithFloatData(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(g_engine->executeFunctionWithFloatData(g_handler, 0.016f));
    state.SetItemsProcessed(state.iterations());
}

// Carries the benchmark state through the void pointer, since a lambda passed as a plain function
// pointer cannot capture it.
struct DirectRun {
    benchmark::State* state;
};

void BM_DirectProtectedCall(benchmark::State& state) {
    DirectRun run{&state};
    // The whole timing loop runs inside one callback, so the cost of entering the engine is paid
    // once and not on each iteration.
    g_engine->executeCustomFunction(
        [](lua_State* L, void* data) {
            benchmark::State& s = *static_cast<DirectRun*>(data)->state;
            int top = lua_gettop(L);
            for (auto _ : s) {
                lua_rawgeti(L, LUA_REGISTRYINDEX, g_handler);
                lua_pushnumber(L, 0.016f);
                lua_pcall(L, 1, 1, 0);
                benchmark::DoNotOptimize(lua_tointeger(L, -1));
                // A protected call leaves one value here, the result or an error message;
                // resetting the top drops it, so the stack does not grow over the iterations.
                lua_settop(L, top);
            }
        },
        &run);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ExecuteFunctionWithFloatData);
BENCHMARK(BM_DirectProtectedCall);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // No unit is set on these benchmarks, so the adjusted time is in the default
            // nanoseconds. A later run with a matching name overwrites the earlier figure.
            double ns = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("ExecuteFunction") != std::string::npos)
                g_engineNs = ns;
            if (run.benchmark_name().find("Direct") != std::string::npos)
                g_directNs = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_engine = LuaEngine::engine();
    g_engine->retain();
    stage::ScriptEngineManager::sharedManager()->setScriptEngine(g_engine);
    g_engine->executeCustomFunction(
        [](lua_State* L, void*) {
            // The chunk leaves its returned function on top of the stack, where luaL_ref pops it
            // and gives back the reference.
            luaL_dostring(L, "ticks = 0 return function(dt) ticks = ticks + dt return 1 end");
            g_handler = luaL_ref(L, LUA_REGISTRYINDEX);
        },
        nullptr);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The ratio is engine time over direct time: 150 ns against 100 ns would print 1.50, half as
    // much again for the engine's path.
    if (g_engineNs > 0 && g_directNs > 0)
        printf("executeFunctionWithFloatData %.1f ns, direct protected call %.1f ns: ratio %.2f\n",
               g_engineNs, g_directNs, g_engineNs / g_directNs);
    stage::ScriptEngineManager::sharedManager()->removeScriptEngine();
    g_engine->closeState();
    g_engine->release();
    return 0;
}
