// End to end on loopback, the client pinned to one core: the development server floods
// class-20 messages; the client receives, cuts, unscrambles, hands each one to the main
// thread and decodes it into a table in "QnMessageHandle", which counts the messages and
// checks their sequence numbers. Peer, in the same run: the decoding alone, the same
// number of "QnProtocolParse" calls on one body inside one script loop.
#include "BestRateReporter.h"
#include "ChildProcess.h"
#include "QnThread/QnConnection.h"
#include "QnThread/QnThreadPlat.h"
#include "lua_normal/LuaBuffer.h"
#include "lua_normal/LuaProtocol.h"
#include "lua_normal/QnThreadScript.h"
#include "script_support/LuaEngine.h"
#include "stage/director/Director.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/script/ScriptEngine.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <lua.hpp>
#include <sched.h>
#include <string>

namespace {

constexpr long long kMessages = 200000;
constexpr int kControlType = 9000;
// A class-20 body as the flood sends it: id, type 1, five absent records.
const unsigned char kBody[] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

const char* const kHandler = R"(
count, bad = 0, 0
function QnMessageHandle(header, body, msg)
  local t = QnProtocolParse(20, body)
  count = count + 1
  if msg ~= 201 or t.id ~= count or t.type ~= 1 then bad = bad + 1 end
end
function decodeOnly(body, n)
  local last
  for i = 1, n do last = QnProtocolParse(20, body) end
  return last
end
)";

LuaEngine* g_engine = nullptr;
ChildProcess* g_server = nullptr;

// Runs code with the state in hand; the number the code leaves on top, if any.
long long runScript(const std::string& code) {
    struct Call {
        const std::string* code;
        long long result;
    } call{&code, -1};
    g_engine->executeCustomFunction(
        [](lua_State* L, void* data) {
            auto* c = static_cast<Call*>(data);
            if (luaL_dostring(L, c->code->c_str()) != 0) {
                std::fprintf(stderr, "script error: %s\n", lua_tostring(L, -1));
                return;
            }
            if (lua_gettop(L) > 0 && lua_isnumber(L, -1))
                c->result = lua_tointeger(L, -1);
        },
        &call);
    return call.result;
}

void setUp() {
    g_server = new ChildProcess({QN_DEVSERVER, "--port", "0", "--quiet"});
    // The server keeps its own cores; this process and every thread it starts get one.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);

    g_engine = LuaEngine::engine();
    g_engine->retain();
    stage::ScriptEngineManager::sharedManager()->setScriptEngine(g_engine);
    g_engine->executeCustomFunction(
        [](lua_State* L, void*) {
            lua_initbuffer(L);
            lua_register(L, "QnProtocolParse", QnLuaProtocolParse);
            QnThreadStartAll(L);
        },
        nullptr);
    runScript(kHandler);
    runScript("QnThreadCreate(1, '127.0.0.1', " + std::to_string(g_server->port()) +
              ") QnThreadCreate(3)");
    while (!QnNsThread::QnThread::QnSharedThread()->connection().socket().IsConnected())
        stage::Director::sharedDirector()->getScheduler()->update(0);
}

void tearDown() {
    runScript("QnThreadCreate(4)");
    QnNsThread::QnThreadPlat::QnReapThreads(true);
    stage::ScriptEngineManager::sharedManager()->removeScriptEngine();
    g_engine->closeState();
    g_engine->release();
    delete g_server;
}

void BM_FloodEndToEnd(benchmark::State& state) {
    stage::Scheduler* scheduler = stage::Director::sharedDirector()->getScheduler();
    for (auto _ : state) {
        runScript("count, bad = 0, 0");
        runScript("QnThreadCreate(2, " + std::to_string(kControlType) + ", 0, 0, 0, 0, 'flood " +
                  std::to_string(kMessages) + "')");
        // Frames as fast as they come: each drains whatever has arrived.
        while (runScript("return count") < kMessages)
            scheduler->update(0);
    }
    if (runScript("return bad") != 0 || runScript("return count") != kMessages)
        state.SkipWithError("messages lost or out of order");
    state.SetItemsProcessed(kMessages * static_cast<long long>(state.iterations()));
}

void BM_DecodeOnly(benchmark::State& state) {
    runScript("body = nil");
    g_engine->executeCustomFunction(
        [](lua_State* L, void*) {
            void* block = lua_newuserdata(L, sizeof(kBody) + 1);
            std::memset(block, 0, sizeof(kBody) + 1);
            std::memcpy(block, kBody, sizeof(kBody));
            lua_setglobal(L, "body");
        },
        nullptr);
    for (auto _ : state) {
        if (runScript("return decodeOnly(body, " + std::to_string(kMessages) + ").type") != 1)
            state.SkipWithError("decoding failed");
    }
    state.SetItemsProcessed(kMessages * static_cast<long long>(state.iterations()));
}

constexpr int kRepetitions = 5;
BENCHMARK(BM_FloodEndToEnd)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions);
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setUp();
    BestRateReporter reporter("items_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    tearDown();
    const double endToEnd = reporter.best("BM_FloodEndToEnd");
    const double decodeOnly = reporter.best("BM_DecodeOnly");
    if (decodeOnly > 0)
        std::printf("class-20 flood, best of each, client on one core: end to end %.0f messages/s "
                    "(target >= 100000), decoding alone %.0f/s (ratio %.2f)\n",
                    endToEnd, decodeOnly, endToEnd / decodeOnly);
    benchmark::Shutdown();
    return 0;
}
