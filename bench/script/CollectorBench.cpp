// Collector pacing on a heap of about 256 MB of churning tables: the worst stall of the
// main thread while the paced collector runs (real threads, frame posts from a 60 fps
// frame loop whose scripts run at the frame's start and once more at a random moment of
// it; a stall is a wait for the script lock, with the collector work that LuaJIT's
// automatic steps put into the scripts themselves), against one stop-the-world full
// collection of the same heap, and against the floor that no pacing can go below: the
// longest single step of LuaJIT's own incremental collector on the same heap (one step
// traverses a table whole, and the flat heap's array holds every table). The paced run
// and the floor take turns on the heap, one cycle each, over several rounds.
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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTargetHeapMB = 256;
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

// Each layout's heap is measured in rounds, each a paced cycle followed by a cycle of the
// floor on the same heap, so that a change of load on the machine falls on both alike;
// the figures are the medians over the rounds.
constexpr int kRounds = 5;

struct Result {
    double pacedWorstMs[kRounds] = {};
    double longestStepMs[kRounds] = {};
    double fullCollectMs = 0;
};
Result g_results[2];

double median(const double* values, int count) {
    std::vector<double> sorted(values, values + count);
    std::sort(sorted.begin(), sorted.end());
    return count % 2 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2;
}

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

// The automatic collector of LuaJIT steps the same cycle on allocation, inside the
// frame's scripts, so the longest step may land there as well as in a slice of the paced
// collector or in an explicit step. A script run's time beyond the median of the runs
// is taken for collector work that landed in it.
double runStall(double runMs, double medianRunMs) {
    return std::max(0.0, runMs - medianRunMs);
}

struct Paced {
    double worstStallMs = 0; // lock wait and collector work in the scripts
    double worstWaitMs = 0;  // lock wait alone
    double meanWaitMs = 0;
    int frames = 0;
};

// Frames at 60 fps while the paced collector runs, until it has logged `cycles` cycles.
// Each frame's scripts run at its start and once more at a random moment of it. A run's
// stall is its wait for the script lock and the collector work that landed in it.
Paced watchPaced(int frameHandler, int cycles, std::mt19937& random) {
    stage::Director* director = stage::Director::sharedDirector();
    Paced paced;
    std::vector<double> waits, runs;
    std::uniform_int_distribution<int> touchAt(0, 10000);
    auto scriptWork = [&] {
        auto before = Clock::now();
        LuaAutoMutex lock(getScriptLock());
        auto locked = Clock::now();
        g_engine->executeFunctionWithFloatData(frameHandler, director->getDeltaTime());
        waits.push_back(millis(locked - before));
        runs.push_back(millis(Clock::now() - locked));
    };
    g_cycles = 0;
    while (g_cycles < cycles && paced.frames < kMaxFrames) {
        auto frameStart = Clock::now();
        // The frame's scheduled script work, then the logic step's post of the frame
        // semaphore (a slice may start now), then input handled by a script at any
        // moment of the frame.
        scriptWork();
        director->updateScene();
        std::this_thread::sleep_for(std::chrono::microseconds(touchAt(random)));
        scriptWork();
        ++paced.frames;
        std::this_thread::sleep_until(frameStart + kFramePeriod);
    }
    const double medianRun = median(runs.data(), static_cast<int>(runs.size()));
    for (size_t i = 0; i < waits.size(); ++i) {
        paced.worstWaitMs = std::max(paced.worstWaitMs, waits[i]);
        paced.worstStallMs = std::max(paced.worstStallMs, waits[i] + runStall(runs[i], medianRun));
        paced.meanWaitMs += waits[i] / waits.size();
    }
    return paced;
}

// The floor: LuaJIT's incremental collector stepped by itself, one smallest step at a
// time, for one whole cycle, in slices of 2 ms with the work of one frame between
// slices, as the paced run has it: the frame's scripts run twice for each slice, and
// their writes send the tables they touch back to be traversed again. Each step and
// each script run is timed on its own; the longest step, wherever it landed, is the
// floor for any pacing of the steps.
double stepFloor() {
    struct Times {
        double longestStep = 0;
        std::vector<double> runs;
    } times;
    g_engine->executeCustomFunction(
        [](lua_State* L, void* out) {
            Times& t = *static_cast<Times*>(out);
            lua_getglobal(L, "frame");
            const int frame = lua_gettop(L);
            for (bool finished = false; !finished;) {
                for (int run = 0; run < 2; ++run) {
                    const auto start = Clock::now();
                    lua_pushvalue(L, frame);
                    lua_call(L, 0, 0);
                    t.runs.push_back(millis(Clock::now() - start));
                }
                const auto slice = Clock::now();
                while (!finished && millis(Clock::now() - slice) <= 2) {
                    const auto start = Clock::now();
                    finished = lua_gc(L, LUA_GCSTEP, 0) != 0;
                    t.longestStep = std::max(t.longestStep, millis(Clock::now() - start));
                }
            }
            lua_settop(L, 0);
        },
        &times);
    const double medianRun = median(times.runs.data(), static_cast<int>(times.runs.size()));
    double floor = times.longestStep;
    for (double run : times.runs)
        floor = std::max(floor, runStall(run, medianRun));
    return floor;
}

void BM_PacedCollectorAgainstFloor(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    state.SetLabel(kLayouts[layout].name);
    openEngine(kLayouts[layout]);
    // Cycles start every second instead of every five to see several within the run.
    g_engine->getLuaGC()->setInterval(1.0f);
    int frameHandler = 0;
    g_engine->executeCustomFunction(
        [](lua_State* L, void* out) {
            lua_getglobal(L, "frame");
            *static_cast<int*>(out) = luaL_ref(L, LUA_REGISTRYINDEX);
        },
        &frameHandler);
    Result& result = g_results[layout];
    for (auto _ : state) {
        const auto start = Clock::now();
        std::mt19937 random(1);
        double meanWait = 0;
        int frames = 0;
        for (int round = 0; round < kRounds; ++round) {
            // A cycle that the paced collector finished leaves the floor a whole one.
            g_engine->getLuaGC()->start();
            const Paced paced = watchPaced(frameHandler, 1, random);
            g_engine->getLuaGC()->finish();
            result.pacedWorstMs[round] = paced.worstStallMs;
            result.longestStepMs[round] = stepFloor();
            meanWait += paced.meanWaitMs / kRounds;
            frames += paced.frames;
            fprintf(stderr,
                    "%s round %d: paced worst stall %.2f ms (worst lock wait %.2f ms), floor "
                    "%.2f ms (%s)\n",
                    kLayouts[layout].name, round + 1, paced.worstStallMs, paced.worstWaitMs,
                    result.longestStepMs[round], g_lastCycle.c_str());
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["rounds"] = kRounds;
        state.counters["frames"] = frames;
        state.counters["heap_MB"] = heapMB();
        state.counters["worst_stall_median_ms"] = median(result.pacedWorstMs, kRounds);
        state.counters["longest_step_median_ms"] = median(result.longestStepMs, kRounds);
        state.counters["mean_wait_ms"] = meanWait;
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

// Each layout's rounds open its heap, and the full collection after them closes it.
BENCHMARK(BM_PacedCollectorAgainstFloor)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCollectionStall)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedCollectorAgainstFloor)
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
        const double paced = median(r.pacedWorstMs, kRounds);
        if (paced <= 0 || r.fullCollectMs <= 0)
            continue;
        printf("%s heap: paced worst stall %.2f ms (median of %d rounds), full collection "
               "%.2f ms: the paced stall is 1/%.1f of it (target: at most 1/20)\n",
               kLayouts[i].name, paced, kRounds, r.fullCollectMs, r.fullCollectMs / paced);
        double ratios[kRounds];
        for (int k = 0; k < kRounds; ++k)
            ratios[k] = r.pacedWorstMs[k] / r.longestStepMs[k];
        const double toFloor = median(ratios, kRounds);
        printf("%s heap: longest single step of the incremental collector %.2f ms (median); "
               "paced stall / floor, median of the rounds' ratios, %.2f (%s)\n",
               kLayouts[i].name, median(r.longestStepMs, kRounds), toFloor,
               r.fullCollectMs / paced >= 20 ? "1/20 of a full collection is met"
               : toFloor <= 1.2              ? "within 1.2 of the floor"
                                             : "misses both targets");
    }
    return 0;
}
