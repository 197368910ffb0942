// Collector pacing on a heap of about 256 MB of churning tables: the worst wait of the
// main thread for the script lock per frame while the paced collector runs (real
// threads, frame posts from a frame loop), against one stop-the-world full collection
// of the same heap.
#include "script_support/LuaAutoMutex.h"
#include "script_support/LuaEngine.h"
#include "script_support/LuaGCAsync.h"
#include "script_support/ScriptLock.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"
#include "stage/script/ScriptEngine.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <lua.hpp>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTargetHeapMB = 256;
constexpr int kCyclesToWatch = 3;
constexpr int kMaxFrames = 60 * 60;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);

LuaEngine* g_engine = nullptr;
std::atomic<int> g_cycles{0};
std::string g_lastCycle;
double g_pacedWorstMs = 0;
double g_fullCollectMs = 0;

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void runLua(const char* code) {
    g_engine->executeCustomFunction(
        [](lua_State* L, void* data) {
            if (luaL_dostring(L, static_cast<const char*>(data)) != 0)
                fprintf(stderr, "bench script failed: %s\n", lua_tostring(L, -1));
        },
        const_cast<char*>(code));
}

int heapMB() {
    int kb = 0;
    g_engine->executeCustomFunction([](lua_State* L, void* out) { *static_cast<int*>(out) = lua_gc(L, LUA_GCCOUNT, 0); },
                                    &kb);
    return kb / 1024;
}

void openEngine() {
    stage::setLogSink([](int, const std::string&, const std::string& message) {
        if (message.rfind("LUA GC steps:", 0) == 0) {
            g_lastCycle = message;
            ++g_cycles;
        }
    });
    g_engine = LuaEngine::engine();
    g_engine->retain();
    stage::ScriptEngineManager::sharedManager()->setScriptEngine(g_engine);
    // About 256 MB of live tables; the frame handler replaces some and drops temporaries.
    char build[512];
    snprintf(build, sizeof build,
             "live = {} local i = 0 "
             "while collectgarbage('count') < %d * 1024 do "
             "  for j = 1, 10000 do i = i + 1 live[i] = {i, i + 1, i + 2, tostring(i)} end "
             "end "
             "count = i "
             "function frame() "
             "  for j = 1, 2000 do local k = math.random(count) live[k] = {k, k + 1, k + 2, tostring(k)} end "
             "  for j = 1, 2000 do local t = {j, j} end "
             "end",
             kTargetHeapMB);
    runLua(build);
}

void BM_PacedCollectorWorstLockWait(benchmark::State& state) {
    stage::Director* director = stage::Director::sharedDirector();
    LuaGCAsync* gc = g_engine->getLuaGC();
    // Cycles start every second instead of every five to see several within the run.
    gc->setInterval(1.0f);
    int frameHandler = 0;
    g_engine->executeCustomFunction(
        [](lua_State* L, void* out) {
            lua_getglobal(L, "frame");
            *static_cast<int*>(out) = luaL_ref(L, LUA_REGISTRYINDEX);
        },
        &frameHandler);
    for (auto _ : state) {
        g_cycles = 0;
        double worst = 0, total = 0;
        int frames = 0;
        auto start = Clock::now();
        while (g_cycles < kCyclesToWatch && frames < kMaxFrames) {
            auto frameStart = Clock::now();
            // The logic step posts the frame semaphore; script work right after it (a
            // touch, a message) meets the collector's slice if one is running.
            director->updateScene();
            auto before = Clock::now();
            {
                LuaAutoMutex lock(getScriptLock());
                double wait = millis(Clock::now() - before);
                worst = std::max(worst, wait);
                total += wait;
                g_engine->executeFunctionWithFloatData(frameHandler, director->getDeltaTime());
            }
            ++frames;
            std::this_thread::sleep_until(frameStart + kFramePeriod);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        g_pacedWorstMs = worst;
        state.counters["frames"] = frames;
        state.counters["cycles"] = g_cycles;
        state.counters["heap_MB"] = heapMB();
        state.counters["worst_wait_ms"] = worst;
        state.counters["mean_wait_ms"] = total / std::max(frames, 1);
    }
    fprintf(stderr, "last paced cycle: %s\n", g_lastCycle.c_str());
}

void BM_FullCollectionStall(benchmark::State& state) {
    // The peer: the whole cycle at once, as a plain collectgarbage("collect") does it.
    g_engine->getLuaGC()->finish();
    for (auto _ : state) {
        runLua("for j = 1, 20 do frame() end");
        double ms = 0;
        g_engine->executeCustomFunction(
            [](lua_State* L, void* out) {
                auto start = Clock::now();
                lua_gc(L, LUA_GCCOLLECT, 0);
                *static_cast<double*>(out) = millis(Clock::now() - start);
            },
            &ms);
        state.SetIterationTime(ms / 1000);
        g_fullCollectMs = std::max(g_fullCollectMs, ms);
        state.counters["heap_MB"] = heapMB();
        state.counters["stall_ms"] = ms;
    }
}

BENCHMARK(BM_PacedCollectorWorstLockWait)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCollectionStall)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    openEngine();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_pacedWorstMs > 0 || g_fullCollectMs > 0) {
        printf("paced worst lock wait %.2f ms, full collection %.2f ms: the paced stall is 1/%.1f of it "
               "(target: at most 1/20)\n",
               g_pacedWorstMs, g_fullCollectMs, g_fullCollectMs / std::max(g_pacedWorstMs, 0.001));
    }
    stage::ScriptEngineManager::sharedManager()->removeScriptEngine();
    g_engine->closeState();
    g_engine->release();
    stage::setLogSink(nullptr);
    return 0;
}
