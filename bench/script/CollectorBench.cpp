// Collector pacing on a heap of about 256 MB of churning tables: the worst wait of the
// main thread for the script lock while the paced collector runs (real threads, frame
// posts from a 60 fps frame loop whose scripts run at the frame's start and once more
// at a random moment of it), against one stop-the-world full collection of the same
// heap, and against the floor that no pacing can go below: the longest single step of
// LuaJIT's own incremental collector on the same heap (one step traverses a table
// whole, and the flat heap's array holds every table).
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
#include <random>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTargetHeapMB = 256;
constexpr int kCyclesToWatch = 3;
constexpr int kMaxFrames = 60 * 60;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);

// Two heaps of about 256 MB of small tables. Nested: 1,000 tables per container, each
// frame replacing 2,000 of them in a hot part of 50 containers (game state) and making
// 2,000 temporaries, the rest staying as loaded data. Flat: one array of all tables,
// each frame replacing 2,000 anywhere in it, the worst case for an incremental
// collector, whose single step over that array and whose atomic phase (it traverses
// again every table written during marking) cannot be cut into slices.
struct Layout {
    const char* name;
    const char* build;
};

const Layout kLayouts[] = {
    {"nested", "live = {} local n, i = 0, 0 "
               "while collectgarbage('count') < %d * 1024 do "
               "  n = n + 1 local c = {} live[n] = c "
               "  for j = 1, 1000 do i = i + 1 c[j] = {i, i + 1, i + 2, tostring(i)} end "
               "end "
               "function frame() "
               "  for j = 1, 2000 do local k = math.random(1000) live[math.random(50)][k] = {k, k "
               "+ 1, k + 2, tostring(k)} end "
               "  for j = 1, 2000 do local t = {j, j} end "
               "end"},
    {"flat", "live = {} local i = 0 "
             "while collectgarbage('count') < %d * 1024 do "
             "  for j = 1, 10000 do i = i + 1 live[i] = {i, i + 1, i + 2, tostring(i)} end "
             "end "
             "local count = i "
             "function frame() "
             "  for j = 1, 2000 do local k = math.random(count) live[k] = {k, k + 1, k + 2, "
             "tostring(k)} end "
             "  for j = 1, 2000 do local t = {j, j} end "
             "end"},
};

struct Result {
    double pacedWorstMs = 0;
    double fullCollectMs = 0;
    double longestStepMs = 0;
};
Result g_results[2];

LuaEngine* g_engine = nullptr;
std::atomic<int> g_cycles{0};
std::string g_lastCycle;

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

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
    g_engine->executeCustomFunction(
        [](lua_State* L, void* out) { *static_cast<int*>(out) = lua_gc(L, LUA_GCCOUNT, 0); }, &kb);
    return kb / 1024;
}

void openEngine(const Layout& layout) {
    g_engine = LuaEngine::engine();
    g_engine->retain();
    stage::ScriptEngineManager::sharedManager()->setScriptEngine(g_engine);
    char build[1024];
    snprintf(build, sizeof build, layout.build, kTargetHeapMB);
    runLua(build);
}

void closeEngine() {
    stage::ScriptEngineManager::sharedManager()->removeScriptEngine();
    g_engine->closeState();
    g_engine->release();
    g_engine = nullptr;
    stage::PoolManager::sharedPoolManager()->drain();
}

void BM_PacedCollectorWorstLockWait(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    state.SetLabel(kLayouts[layout].name);
    openEngine(kLayouts[layout]);
    stage::Director* director = stage::Director::sharedDirector();
    // Cycles start every second instead of every five to see several within the run.
    g_engine->getLuaGC()->setInterval(1.0f);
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
        int frames = 0, waits = 0;
        auto start = Clock::now();
        std::mt19937 random(1);
        std::uniform_int_distribution<int> touchAt(0, 10000);
        auto scriptWork = [&] {
            auto before = Clock::now();
            LuaAutoMutex lock(getScriptLock());
            double wait = millis(Clock::now() - before);
            worst = std::max(worst, wait);
            total += wait;
            ++waits;
            g_engine->executeFunctionWithFloatData(frameHandler, director->getDeltaTime());
        };
        while (g_cycles < kCyclesToWatch && frames < kMaxFrames) {
            auto frameStart = Clock::now();
            // The frame's scheduled script work, then the logic step's post of the frame
            // semaphore (a slice may start now), then input handled by a script at any
            // moment of the frame.
            scriptWork();
            director->updateScene();
            std::this_thread::sleep_for(std::chrono::microseconds(touchAt(random)));
            scriptWork();
            ++frames;
            std::this_thread::sleep_until(frameStart + kFramePeriod);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        g_results[layout].pacedWorstMs = worst;
        state.counters["frames"] = frames;
        state.counters["cycles"] = g_cycles.load();
        state.counters["heap_MB"] = heapMB();
        state.counters["worst_wait_ms"] = worst;
        state.counters["mean_wait_ms"] = total / std::max(waits, 1);
    }
    fprintf(stderr, "%s, last paced cycle: %s\n", kLayouts[layout].name, g_lastCycle.c_str());
}

// The floor: LuaJIT's incremental collector stepped by itself, one smallest step at a
// time, for as many whole cycles as the paced run watches, with the frame's work between
// slices of steps (so that its writes send the tables they touch back to be traversed
// again, as in the paced run). Each step is timed on its own; the longest is the floor
// for any pacing of the steps.
void BM_IncrementalStepFloor(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    state.SetLabel(kLayouts[layout].name);
    g_engine->getLuaGC()->finish();
    for (auto _ : state) {
        struct Floor {
            double longest = 0, total = 0;
            int steps = 0;
        } floor;
        g_engine->executeCustomFunction(
            [](lua_State* L, void* out) {
                Floor& f = *static_cast<Floor*>(out);
                lua_getglobal(L, "frame");
                const int frame = lua_gettop(L);
                for (int cycles = 0; cycles < kCyclesToWatch;) {
                    lua_pushvalue(L, frame);
                    lua_call(L, 0, 0);
                    const auto slice = Clock::now();
                    while (cycles < kCyclesToWatch && millis(Clock::now() - slice) < 2) {
                        const auto start = Clock::now();
                        const int finished = lua_gc(L, LUA_GCSTEP, 0);
                        const double ms = millis(Clock::now() - start);
                        f.longest = std::max(f.longest, ms);
                        f.total += ms;
                        ++f.steps;
                        cycles += finished;
                    }
                }
                lua_settop(L, 0);
            },
            &floor);
        state.SetIterationTime(floor.total / 1000);
        g_results[layout].longestStepMs = floor.longest;
        state.counters["steps"] = floor.steps;
        state.counters["longest_step_ms"] = floor.longest;
        state.counters["heap_MB"] = heapMB();
    }
}

void BM_FullCollectionStall(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    state.SetLabel(kLayouts[layout].name);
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
        g_results[layout].fullCollectMs = std::max(g_results[layout].fullCollectMs, ms);
        state.counters["heap_MB"] = heapMB();
        state.counters["stall_ms"] = ms;
    }
    closeEngine();
}

// Each paced run opens its heap; the floor runs on it next, and the full collection after
// them closes it.
BENCHMARK(BM_PacedCollectorWorstLockWait)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalStepFloor)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCollectionStall)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedCollectorWorstLockWait)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalStepFloor)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCollectionStall)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    stage::setLogSink([](int, const std::string&, const std::string& message) {
        if (message.rfind("LUA GC steps:", 0) == 0) {
            g_lastCycle = message;
            ++g_cycles;
        }
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stage::setLogSink(nullptr);
    for (int i = 0; i < 2; ++i) {
        const Result& r = g_results[i];
        if (r.pacedWorstMs <= 0 || r.fullCollectMs <= 0)
            continue;
        printf("%s heap: paced worst lock wait %.2f ms, full collection %.2f ms: the paced stall "
               "is 1/%.1f of it "
               "(target: at most 1/20)\n",
               kLayouts[i].name, r.pacedWorstMs, r.fullCollectMs, r.fullCollectMs / r.pacedWorstMs);
        if (r.longestStepMs <= 0)
            continue;
        const double toFloor = r.pacedWorstMs / r.longestStepMs;
        printf("%s heap: paced worst lock wait %.2f ms, longest single step of the incremental "
               "collector %.2f ms: paced stall / floor %.2f (%s)\n",
               kLayouts[i].name, r.pacedWorstMs, r.longestStepMs, toFloor,
               r.fullCollectMs / r.pacedWorstMs >= 20 ? "1/20 of a full collection is met"
               : toFloor <= 1.2                       ? "within 1.2 of the floor"
                                                      : "misses both targets");
    }
    return 0;
}
