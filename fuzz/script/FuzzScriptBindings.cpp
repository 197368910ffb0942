// The script bindings under libFuzzer: a real script engine with the whole API of the
// start-up registered, on a headless GL context; each input is one call.
#include "BindingWalk.h"

#include "QnMainLayer.h"
#include "lua_normal/LuaBuffer.h"
#include "lua_normal/LuaNormal.h"
#include "lua_normal/QnLuaRegist.h"
#include "lua_normal/QnMainBoard.h"
#include "script_support/LuaEngine.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/director/Director.h"
#include "stage/director/EGLView.h"
#include "stage/gl/ShaderCache.h"
#include "stage/platform/Log.h"
#include "stage/platform/linux/EglSurface.h"
#include "stage/script/ScriptEngine.h"

#include <cstdio>

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
};

// Lives for the whole run like the engine and its state: ended at exit, it would release
// its samples after the statics that dying objects still use are gone.
BindingWalk* s_walk = nullptr;

void setUp(lua_State* L, void*) {
    QnSetMainBoardSource([]() -> stage::Layer* { return QnMainLayer::sharedLayer(); });
    QnLuaRegist regist(L);
    QnLuaRegistCallbackAll(&regist);
    lua_initbuffer(L);
    s_walk = new BindingWalk(L);
}

void callOnce(lua_State*, void* data) {
    auto* input = static_cast<Input*>(data);
    s_walk->callFromBytes(input->data, input->size);
}

LuaEngine* engine() {
    static LuaEngine* engine = [] {
        stage::setLogSink([](int, const std::string&, const std::string&) {});
        static stage::EglSurface surface;
        static stage::EGLView view;
        if (surface.init(64, 64)) {
            view.setFrameSize(64, 64);
            stage::Director::sharedDirector()->setOpenGLView(&view);
            stage::ShaderCache::sharedShaderCache()->loadDefaultShaders();
        }
        LuaEngine* e = LuaEngine::engine();
        e->retain();
        stage::ScriptEngineManager::sharedManager()->setScriptEngine(e);
        e->executeCustomFunction(setUp, nullptr);
        std::fprintf(stderr, "script bindings: %zu functions, %zu samples\n", s_walk->targetCount(),
                     s_walk->sampleCount());
        return e;
    }();
    return engine;
}

} // namespace

// The state lives for the whole run, and what scripts hold lives in LuaJIT's own arena,
// which the leak check cannot see into: every object a call leaves to the state would be
// reported. Leaks are the business of the tests, which close their states.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static unsigned calls = 0;
    Input input{data, size};
    engine()->executeCustomFunction(callOnce, &input);
    if (++calls % 256 == 0)
        stage::PoolManager::sharedPoolManager()->drain();
    return 0;
}
