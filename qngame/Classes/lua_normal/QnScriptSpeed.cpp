// "runHighSpeed" and "runLowSpeed": a faster frame rate with the collector held back,
// and the normal rate with the collector working again.
#include "lua_normal/LuaNormalCore.h"
#include "lua_normal/QnConfig.h"
#include "lua_normal/QnRegistrySlot.h"

#include "script_support/LuaEngine.h"
#include "script_support/LuaGCAsync.h"
#include "stage/director/Director.h"
#include "stage/script/ScriptEngine.h"
#include "stage/script/ScriptNumbers.h"

#include <lua.hpp>

namespace {

// Each function reads the frame rate once per state, on its first call. A rate that
// is not positive would give no usable interval and counts as missing.
constexpr int kDefaultFramesPerSecond = 30;
const char s_keptRateSlot = 0;
const char s_highSpeedKey = 0;
const char s_lowSpeedKey = 0;

int keptFramesPerSecond(lua_State* L, const char* key) {
    QnPushSlotTable(L, &s_keptRateSlot, true);
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, -2);
    if (!lua_isnumber(L, -1)) {
        lua_pop(L, 1);
        lua_pushlightuserdata(L, const_cast<char*>(key));
        int fps = getConfigInteger(L, "QN_STAGE_FRAMES_PER_SECOND", kDefaultFramesPerSecond);
        lua_pushinteger(L, fps > 0 ? fps : kDefaultFramesPerSecond);
        lua_rawset(L, -3);
        lua_pushlightuserdata(L, const_cast<char*>(key));
        lua_rawget(L, -2);
    }
    int fps = stage::scriptInteger<int>(L, -1);
    lua_pop(L, 2);
    return fps;
}

LuaGCAsync* collector() {
    auto* engine =
        dynamic_cast<LuaEngine*>(stage::ScriptEngineManager::sharedManager()->getScriptEngine());
    return engine ? engine->getLuaGC() : nullptr;
}

} // namespace

int qn_lua_runHighSpeed(lua_State* L) {
    int fps = keptFramesPerSecond(L, &s_highSpeedKey);
    if (LuaGCAsync* gc = collector())
        gc->pause();
    stage::Director::sharedDirector()->setAnimationInterval(1.0 / (fps * 1.5));
    return 0;
}

int qn_lua_runLowSpeed(lua_State* L) {
    int fps = keptFramesPerSecond(L, &s_lowSpeedKey);
    stage::Director::sharedDirector()->setAnimationInterval(1.0 / fps);
    if (LuaGCAsync* gc = collector())
        gc->resume();
    return 0;
}
