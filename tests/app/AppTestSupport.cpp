/*
 * Gives application tests temporary directories, a log recorder and a driver for the host.
 * AppRun's constructor writes a default package; a test may then change files and options before
 * start() builds the host, and runs frames after that. The script helpers all go through
 * withState, which takes the engine from the shared manager and not from the host, so without an
 * engine they return false, "nil" or 0.
 */
#include "AppTestSupport.h"

#include "stage/io/Image.h"
#include "stage/platform/Log.h"
#include "stage/script/ScriptEngine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp replaces the six X characters in place, so pattern itself ends up as the directory's
    // path.
    std::string pattern = (fs::temp_directory_path() / "qn_app_XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made)
        ADD_FAILURE() << "cannot create a temporary directory";
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code overload reports a failed removal in error, which is ignored, instead of
    // throwing from a destructor.
    fs::remove_all(m_path, error);
}

LogRecorder::LogRecorder() {
    stage::setLogSink([this](int, const std::string& tag, const std::string& message) {
        m_lines.push_back(tag + ": " + message);
    });
}

LogRecorder::~LogRecorder() {
    // The sink captures this recorder, so it must be detached before m_lines is destroyed. It is
    // reset to null, not to an earlier sink, so recorders should not overlap.
    stage::setLogSink(nullptr);
}

bool LogRecorder::contains(const std::string& text) const {
    return count(text) > 0;
}

size_t LogRecorder::count(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : m_lines)
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}

AppRun::AppRun(const std::string& stringModule) {
    writePicture("assets/resverify/logo.png", 64, 32, 0xff3060c0);
    writeFile("assets/resverify/string_in_res_verify.lua", stringModule);
    writeFile("assets/lua/QnMain.lua", "print('QnMain ran')\n");
    m_options.assets = m_package.path();
    m_options.storage = m_storage.path();
    m_options.dt = kDt;
    m_options.skipUpdate = true;
}

AppRun::~AppRun() {
    // The host exists only if start() was called. Shutting down here means that both temporary
    // directories are still present, since members are destroyed after this body.
    if (m_host)
        m_host->shutdown();
}

void AppRun::writeFile(const std::string& relative, const std::string& text) {
    fs::path path = fs::path(m_package.path()) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void AppRun::removeFile(const std::string& relative) {
    fs::remove(fs::path(m_package.path()) / relative);
}

void AppRun::writePicture(const std::string& relative, int width, int height, uint32_t rgba) {
    fs::path path = fs::path(m_package.path()) / relative;
    fs::create_directories(path.parent_path());
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Bytes are taken from the lowest up: 0xff3060c0 is stored as c0, 60, 30, ff.
        pixels[i] = rgba & 0xff;
        pixels[i + 1] = (rgba >> 8) & 0xff;
        pixels[i + 2] = (rgba >> 16) & 0xff;
        pixels[i + 3] = (rgba >> 24) & 0xff;
    }
    ASSERT_TRUE(stage::Image::writePNG(path.string(), pixels.data(), width, height, true));
}

bool AppRun::start() {
    m_host = std::make_unique<ClientHost>(m_options);
    return m_host->start();
}

void AppRun::runUntil(double seconds) {
    // Frame 0 is tested apart because time() would be negative before the first frame. The
    // half-step margin absorbs rounding: for 0.1 seconds the limit is 0.075, so the loop goes on
    // after the frame at 0.05 and stops after the one at 0.1. A false result from runFrame() ends
    // it early.
    while ((m_host->getFrame() == 0 || time() < seconds - kDt / 2) && m_host->runFrame()) {
    }
}

void AppRun::runFrames(long frames) {
    for (long i = 0; i < frames && m_host->runFrame(); ++i) {
    }
}

bool AppRun::withState(const std::function<void(lua_State*)>& body) {
    auto* engine = stage::ScriptEngineManager::sharedManager()->getScriptEngine();
    if (!engine)
        return false;
    // Only a pointer to body is passed, so the engine must run the function before this call
    // returns.
    engine->executeCustomFunction(
        [](lua_State* L, void* data) {
            (*static_cast<const std::function<void(lua_State*)>*>(data))(L);
            lua_settop(L, 0);
        },
        const_cast<std::function<void(lua_State*)>*>(&body));
    return true;
}

bool AppRun::runScript(const std::string& code, std::string* error) {
    // Stays false when there is no engine; error is then left untouched.
    bool ok = false;
    withState([&](lua_State* L) {
        // The chunk runs only if it compiled, and either failure leaves its error value on top of
        // the stack.
        ok = luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 0, 0) == 0;
        if (!ok && error)
            *error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    });
    return ok;
}

std::string AppRun::scriptGlobal(const char* name) {
    std::string text = "nil";
    withState([&](lua_State* L) {
        lua_getglobal(L, name);
        // lua_isstring also accepts numbers, so a global of 30 reads as "30", while a table or
        // function gives its type name.
        if (lua_isboolean(L, -1))
            text = lua_toboolean(L, -1) ? "true" : "false";
        else if (lua_isstring(L, -1))
            text = lua_tostring(L, -1);
        else if (!lua_isnil(L, -1))
            text = luaL_typename(L, -1);
    });
    return text;
}

int AppRun::scriptHandler(const char* name) {
    int handler = 0;
    withState([&](lua_State* L) {
        // luaL_ref pops the function and stores it under a new reference on each call, which the
        // caller has to release.
        lua_getglobal(L, name);
        if (lua_isfunction(L, -1))
            handler = luaL_ref(L, LUA_REGISTRYINDEX);
    });
    return handler;
}
