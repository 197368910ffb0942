// The core script globals, through the real engine and Lua fixtures.
#include "ScriptPackage.h"
#include "ScriptTestEngine.h"

#include "lua_normal/QnConfig.h"
#include "lua_normal/QnLuaRegist.h"
#include "lua_normal/QnValueScramble.h"
#include "script_support/JitCode.h"
#include "script_support/LuaEngine.h"
#include "script_support/LuaGCAsync.h"
#include "stage/base/Array.h"
#include "stage/director/Director.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/MessageBox.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace {

// package is declared before script, so it is built first and destroyed last: the script files and
// the storage folder are there for the whole life of the engine.
class CoreApiTest : public ::testing::Test {
protected:
    ScriptPackage package;
    ScriptTestEngine script;

    // Reads the file afresh on each call. A missing file gives an empty string, which is how the
    // tests below see that nothing was written; binary mode keeps "\r\n" as it is.
    std::string logFile() {
        std::ifstream in(package.storage() + "qn_log.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(CoreApiTest, GlobalsAreRegisteredAsNativeFunctions) {
    for (const char* name :
         {"raise", "runHighSpeed", "runLowSpeed", "totalGeometry", "dofile", "require", "print",
          "assert", "addr", "cast", "encode_var", "decode_var", "encode_str", "decode_str",
          "getObjectMeta", "linkObject", "declareClass", "findClassFile"}) {
        // string.dump raises an error for a C function, so the failing pcall shows that the global
        // is native and not written in Lua.
        EXPECT_EQ("true", script.eval(std::string("type(") + name +
                                      ") == 'function' and not pcall(string.dump, " + name + ")"))
            << name;
    }
}

// Adds the integer behind data to the first argument. The pointer is followed at call time, so the
// integer must outlive the registration.
int addData(lua_State* L, void* data) {
    lua_pushinteger(L, luaL_checkinteger(L, 1) + *static_cast<int*>(data));
    return 1;
}

TEST_F(CoreApiTest, RegistrationOperations) {
    // Static because addOffset is called through eval after the lambda has returned; the
    // registration holds the address of this variable.
    static int offset = 100;
    script.withState([](lua_State* L) {
        QnLuaRegist regist(L);
        EXPECT_EQ(1, regist.QnLuaRegistMake("freeName", [](lua_State*) { return 0; }));
        // The result tells a new name from a taken one, not success from failure: print existed,
        // so this gives 0, yet the cases below find it replaced.
        EXPECT_EQ(0, regist.QnLuaRegistMake("print", [](lua_State* L) {
            lua_pushstring(L, "replaced");
            return 1;
        }));
        EXPECT_EQ(1, regist.QnLuaRegistMakeData("addOffset", addData, &offset));
        EXPECT_EQ(1, regist.QnLuaRegistEnumType("QN_TEST_VALUE", 42));
        EXPECT_EQ(1, regist.QnLuaRsgistClass("TestClass"));
        EXPECT_EQ(1, regist.QnLuaRegistMethod("TestClass", "answer", [](lua_State* L) {
            lua_pushinteger(L, 41);
            return 1;
        }));
        // A method for an unknown class is refused with 0 and makes no table on the way:
        // MissingClass is still nil below.
        EXPECT_EQ(0,
                  regist.QnLuaRegistMethod("MissingClass", "answer", [](lua_State*) { return 0; }));
        // Methods can be added to the generated bindings' class tables.
        EXPECT_EQ(1, regist.QnLuaRegistMethod("Array", "extra", [](lua_State* L) {
            lua_pushstring(L, "extra");
            return 1;
        }));
    });
    // These run after the registration callback, from scripts. addOffset(5) gives 5 + 100 = 105.
    const std::pair<const char*, const char*> cases[] = {
        {"print()", "replaced"}, {"addOffset(5)", "105"},
        {"QN_TEST_VALUE", "42"}, {"TestClass.__index == TestClass and TestClass.answer()", "41"},
        {"MissingClass", "nil"}, {"Array.extra()", "extra"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script.eval(c.first)) << c.first;
}

TEST_F(CoreApiTest, ConfigurationGettersUseDefaultsForMissingOrWrongTypes) {
    ASSERT_EQ("",
              script.run("B = true N = 42.9 S = '17' T = {} Neg = -3.5 Huge = 1e300 Text = 'abc'"));
    script.withState([](lua_State* L) {
        EXPECT_TRUE(getConfigBoolean(L, "B", false));
        EXPECT_FALSE(getConfigBoolean(L, "Missing", false));
        // N is a number, and numbers do not count as booleans here, so the default true comes
        // back.
        EXPECT_TRUE(getConfigBoolean(L, "N", true));
        // Fractions are cut towards zero, 42.9 to 42 and -3.5 to -3. The string '17' is converted,
        // 1e300 stops at the largest int, and text that is no number or a table gives the default
        // 1.
        EXPECT_EQ(42, getConfigInteger(L, "N", 1));
        EXPECT_EQ(17, getConfigInteger(L, "S", 1));
        EXPECT_EQ(-3, getConfigInteger(L, "Neg", 1));
        EXPECT_EQ(2147483647, getConfigInteger(L, "Huge", 1));
        EXPECT_EQ(1, getConfigInteger(L, "Text", 1));
        EXPECT_EQ(1, getConfigInteger(L, "T", 1));
        EXPECT_STREQ("abc", getConfigString(L, "Text", "d"));
        EXPECT_STREQ("42.9", getConfigString(L, "N", "d"));
        EXPECT_STREQ("d", getConfigString(L, "T", "d"));
        EXPECT_STREQ("d", getConfigString(L, "Missing", "d"));
        // The getters must leave the Lua stack as they found it, whether they return a value or
        // the default.
        EXPECT_EQ(0, lua_gettop(L));
    });
    // A number's text stays alive through collections until the key is read again.
    const char* text = nullptr;
    // The pointer is kept past the end of the callback on purpose. N holds a number, so its text
    // is a separate string that the two collections below would free if nothing referred to it.
    script.withState([&](lua_State* L) { text = getConfigString(L, "N", "d"); });
    ASSERT_EQ("", script.run("collectgarbage('collect') collectgarbage('collect')"));
    EXPECT_STREQ("42.9", text);
}

TEST_F(CoreApiTest, PrintFormatsEveryArgumentFollowedByFourSpaces) {
    LogCapture log;
    ASSERT_EQ("",
              script.run("print(nil, true, 1.5, 'x') print(1e20, 1/3) print() t = {} print(t)"));
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(4u, lines.size());
    // The four spaces follow the last argument too, so the line ends with them. Numbers show at
    // most 14 significant digits, as 1/3 does in the next line, and print() still logs an empty
    // line.
    EXPECT_EQ("nil    true    1.5    x    ", lines[0]);
    EXPECT_EQ("1e+20    0.33333333333333    ", lines[1]);
    EXPECT_EQ("", lines[2]);
    EXPECT_EQ(0u, lines[3].find("table:0x"));

    // A native object is needed here because its address is known, so the exact userdata text can
    // be built and compared. The function's address is not known, so the match ends at
    // "function:0x".
    auto* array = stage::Array::create();
    int show = script.handler("function(a) print(a, print, coroutine.create(print)) end");
    script.engine()->executeFunctionWithObject(show, array, "Array");
    char native[64];
    snprintf(native, sizeof native, "userdata:0x%08lx    function:0x",
             reinterpret_cast<unsigned long>(array));
    ASSERT_EQ(5u, log.lines().size());
    EXPECT_EQ(0u, log.lines()[4].find(native)) << log.lines()[4];
    EXPECT_NE(std::string::npos, log.lines()[4].find("    thread:0x"));

    // The switch takes effect for a print in the same chunk, so the count stays at 5.
    ASSERT_EQ("", script.run("QN_LUA_LOG_PRINT = false print('silent')"));
    EXPECT_EQ(5u, log.lines().size());
}

TEST_F(CoreApiTest, RequireRunsAModuleOnceAndKeepsAllItsResults) {
    // The first value is the count of results, 3, and the other three are the results 1, nil, 3.
    // Counting with select shows that the nil in the middle is kept both on the first load and
    // from the cache.
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ("3, 1, nil, 3",
                  script.eval("select('#', require('lua/multi')), require('lua/multi')"));
    }
    // Six require calls were made above, two in each of three rounds, and the module ran once.
    EXPECT_EQ("1", script.eval("loads"));
    // A file that cannot be read loads as an empty chunk and caches no results.
    EXPECT_EQ("0", script.eval("select('#', require('lua/missing'))"));
    // Load errors reach the calling script with LuaJIT's message.
    std::string error = script.run("require('lua/broken')");
    EXPECT_NE(std::string::npos, error.find("lua/broken.lua\"]:1: '=' expected near 'is'"))
        << error;
    EXPECT_NE("", script.run("require()"));
}

TEST_F(CoreApiTest, DofileRunsEveryTimeAndReadsScrambledBytecode) {
    EXPECT_EQ("10, x", script.eval("dofile('lua/values.lua')"));
    EXPECT_EQ("0", script.eval("select('#', dofile('lua/missing.lua'))"));
    EXPECT_NE("", script.run("dofile()"));

    // Scrambled bytecode from the packaging tool's encoder loads like source.
    std::string bytecode;
    // luaL_loadstring compiles without running, so ran is still unset. lua_dump hands over the
    // bytecode in pieces, which the writer appends; its 0 tells Lua to go on.
    script.withState([&](lua_State* L) {
        luaL_loadstring(L, "ran = (ran or 0) + 1 return 'compiled'");
        lua_dump(
            L,
            [](lua_State*, const void* p, size_t n, void* out) {
                static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
                return 0;
            },
            &bytecode);
    });
    // Encodes the bytes in place, so the string keeps its length and can be written out as it is.
    ASSERT_EQ(1, jit_encode(reinterpret_cast<unsigned char*>(&bytecode[0]), bytecode.size()));
    std::string path = package.storage() + "compiled.lua";
    std::ofstream(path, std::ios::binary) << bytecode;
    EXPECT_EQ("compiled", script.eval("dofile('" + path + "')"));
    // The second call runs the file again in place of returning a cached result, which brings ran
    // to 2.
    EXPECT_EQ("compiled", script.eval("dofile('" + path + "')"));
    EXPECT_EQ("2", script.eval("ran"));
}

TEST_F(CoreApiTest, RequireLoadsScriptsCompiledAndScrambledByTheBuild) {
    std::string file = QN_COMPILED_SCRIPT;
    // 0x1B is the first byte of plain Lua bytecode. A different one shows that the build scrambled
    // the file and that require has something to undo.
    ASSERT_NE(0x1B, std::ifstream(file, std::ios::binary).get());
    stage::FileUtils::sharedFileUtils()->addPackageDictionary("compiled",
                                                              {{"lua/compiled.lua", file}});
    EXPECT_EQ("compiled, 2", script.eval("require('lua/compiled')"));
    EXPECT_EQ("lua/compiled.lua", script.eval("findClassFile(Compiled)"));
    // FileUtils is shared, so the added dictionary is taken out again before other tests look up
    // files.
    stage::FileUtils::sharedFileUtils()->removePackageDictionary("compiled");
}

TEST_F(CoreApiTest, RaiseAppendsTheMessageAndTracebackToTheLogFile) {
    ASSERT_EQ("", script.run("require('lua/raiser')\nfailHere('something broke')"));
    std::string text = logFile();
    // asctime's line (with its own newline), "\r\n", the report, "\r\n".
    size_t stampEnd = text.find("\n\r\n");
    ASSERT_NE(std::string::npos, stampEnd) << text;
    // An asctime line is 24 characters before its newline: "Www Mmm dd hh:mm:ss yyyy" is 3 + 1 + 3
    // + 1 + 2 + 1 + 8 + 1 + 4.
    EXPECT_EQ(24u, stampEnd);
    std::string report = text.substr(stampEnd + 3);
    EXPECT_EQ(0u, report.find("Lua Error: something broke\n"
                              "  stack 1 : function:global failHere file:lua/raiser.lua, line:2\n"))
        << report;
    // The calling chunk, named by its text, is shown from its first "lua/" on.
    EXPECT_NE(std::string::npos,
              report.find("  stack 2 : function:unknown unknown file:lua/raiser')\n"
                          "failHere('something broke'), line:2\n"))
        << report;
    EXPECT_EQ("\r\n", report.substr(report.size() - 2));

    // Appended, not replaced.
    ASSERT_EQ("", script.run("raise({})"));
    // The whole earlier text must still stand at the very start of the file, followed by the new
    // report. A table as message is shown by its address.
    EXPECT_EQ(0u, logFile().find(text));
    EXPECT_NE(std::string::npos, logFile().find("Lua Error: table:0x"));
}

TEST_F(CoreApiTest, RaiseSettings) {
    std::vector<std::pair<std::string, std::string>> boxes;
    // The handler refers to the local boxes, so the previous one has to be put back before this
    // test returns.
    stage::MessageBoxHandler previous =
        stage::setMessageBoxHandler([&](const std::string& message, const std::string& title) {
            boxes.emplace_back(message, title);
        });
    ASSERT_EQ(
        "", script.run("QN_LUA_ERROR_WRITE_FILE = false QN_LUA_ERROR_POPUP = true raise('shown')"));
    EXPECT_EQ("", logFile());
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Quarn Error!", boxes[0].second);
    EXPECT_EQ(0u, boxes[0].first.find("Lua Error: shown\n  stack 1 : "));
    // QN_LUA_ERROR_POPUP is still true from the first script and file writing is on again, yet
    // neither happens: with QN_LUA_ERROR_PRINT false the other two settings have no effect.
    ASSERT_EQ("", script.run(
                      "QN_LUA_ERROR_PRINT = false QN_LUA_ERROR_WRITE_FILE = true raise('hidden')"));
    EXPECT_EQ("", logFile());
    EXPECT_EQ(1u, boxes.size());
    stage::setMessageBoxHandler(previous);
}

TEST_F(CoreApiTest, Assert) {
    // assert passes on all its arguments when the first is true. On failure the second argument
    // becomes the error value unchanged, even a table, which the comparison with t proves. The
    // outer parentheses in the last row keep just the first result of pcall.
    const std::pair<const char*, const char*> cases[] = {
        {"assert(1, 'm', 3)", "1, m, 3"},
        {"pcall(assert, false)", "false, assertion failed!"},
        {"pcall(assert, nil, 'exact message')", "false, exact message"},
        {"select(2, pcall(assert, false, t)) == t", "true"},
        {"(pcall(assert))", "false"},
    };
    ASSERT_EQ("", script.run("t = {}"));
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script.eval(c.first)) << c.first;
    // Switched off, assert hands back its arguments without testing them: false stays false, and
    // no argument gives no result instead of an error.
    ASSERT_EQ("", script.run("QN_LUA_ASSERT_WORK = false"));
    EXPECT_EQ("false", script.eval("assert(false)"));
    EXPECT_EQ("0", script.eval("select('#', assert())"));
}

TEST_F(CoreApiTest, EncodeVarRoundTripsStringsOfEveryLength) {
    for (int n = 1; n <= 9; ++n) {
        // The doubled backslashes leave the escapes to Lua, which makes the bytes 1, 2 and 255.
        // Lengths 1 to 9 pass over both a 4 and an 8 byte boundary.
        std::string s = "string.sub('\\1\\2\\255abcdefgh', 1, " + std::to_string(n) + ")";
        EXPECT_EQ("true, true, true",
                  script.eval("decode_var(encode_var(" + s + ")) == " + s + ", #encode_var(" + s +
                              ") == " + std::to_string(n) + ", encode_var(" + s + ") ~= " + s))
            << n;
    }
    EXPECT_EQ("0", script.eval("select('#', encode_var())"));
    // Values that are neither strings nor numbers, such as true, come back as they are.
    EXPECT_EQ("true, true", script.eval("rawequal(encode_var(t), t), decode_var(true)"));
}

// Copies the bits, so a NaN keeps its exact pattern; a conversion by value would change the
// number. bitsOf is the way back.
double numberOf(uint64_t bits) {
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

uint64_t bitsOf(double d) {
    uint64_t bits;
    memcpy(&bits, &d, sizeof bits);
    return bits;
}

TEST_F(CoreApiTest, EncodeVarRoundTripsNumbersThroughTheRuntime) {
    script.withState([](lua_State* L) {
        // The runtime keeps one NaN only: the reason encode_var walks past other NaNs.
        lua_pushnumber(L, numberOf(0x7ff8dead0000beefull));
        EXPECT_EQ(kScriptNaNBits, bitsOf(lua_tonumber(L, -1)));
        lua_pop(L, 1);

        // Half of the patterns put the exponent where the rotation makes NaNs of them.
        int k = getVarRotation();
        // Rotates the exponent mask left by k within 32 bits and places it in the upper half of
        // the number; the formula needs k from 1 to 31. For k = 4 the mask becomes 0xFF000007, and
        // turning that right by 4 gives 0x7FF00000 again, with all exponent bits set.
        uint64_t steer = static_cast<uint64_t>((0x7FF00000u << k) | (0x7FF00000u >> (32 - k)))
                         << 32;
        // The fixed seed gives the same patterns on each run, so a failure can be repeated.
        std::mt19937_64 random(99);
        for (int i = 0; i < 200000; ++i) {
            uint64_t in = random() | (i % 2 ? steer : 0);
            // A pattern that is a NaN other than the runtime's own cannot survive being pushed, so
            // the one NaN is expected in its place.
            uint64_t expected = QnIsScriptNumber(in) ? in : kScriptNaNBits;
            // decode_var is pushed first and waits below. The first lua_call replaces encode_var
            // and the number by the encoded value, which is then in place as the argument of
            // decode_var for the second.
            lua_getglobal(L, "decode_var");
            lua_getglobal(L, "encode_var");
            lua_pushnumber(L, numberOf(in));
            lua_call(L, 1, 1);
            lua_call(L, 1, 1);
            uint64_t back = bitsOf(lua_tonumber(L, -1));
            lua_pop(L, 1);
            if (back != expected) {
                ADD_FAILURE() << std::hex << in << " came back as " << back;
                // Leaves the callback at the first mismatch, which keeps a broken encoding from
                // filling the output with up to 200000 failures.
                return;
            }
        }
    });
}

TEST_F(CoreApiTest, EncodeStr) {
    // 'abc' moves by 3, 6 and 9 to 'dhl', while '7' moves by 1 to '8': length times position,
    // counted from 1, fits both. A number is taken as its text, and a table raises an error.
    const std::pair<const char*, const char*> cases[] = {
        {"encode_str('abc')", "dhl"},
        {"decode_str('dhl')", "abc"},
        {"decode_str(encode_str('Quarn2013'))", "Quarn2013"},
        {"encode_str(7)", "8"},
        {"(pcall(encode_str, {}))", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script.eval(c.first)) << c.first;
}

TEST_F(CoreApiTest, CastAndAddr) {
    auto* array = stage::Array::create();
    // Stores the argument in a global, so that the cases can reach an Array that was handed over
    // under the declared type Ref.
    int keep = script.handler("function(a) object = a end");
    script.engine()->executeFunctionWithObject(keep, array, "Ref");
    // The order counts: the first row sees the type Ref before any cast. A cast to a type the
    // object does not have gives nil, but an unknown type name gives the object back. Values such
    // as Point are checked in the same way, and addr gives 0 for a number.
    const std::pair<const char*, const char*> cases[] = {
        {"tolua.type(object)", "Ref"},
        {"tolua.type(cast('Array', object))", "Array"},
        {"rawequal(cast('Array', object), object)", "true"},
        {"cast('Node', object)", "nil"},
        {"cast('Sprite', object)", "nil"},
        {"tolua.type(cast('NoSuchType', object))", "Array"},
        {"cast('Ref', nil)", "nil"},
        {"cast('Array', {})", "nil"},
        {"tolua.type(cast('Point', Point:new(1, 2)))", "Point"},
        {"cast('Size', Point:new(1, 2))", "nil"},
        {"(pcall(cast, 'Array'))", "false"},
        {"addr(object) == addr(cast('Array', object))", "true"},
        {"addr(t) == addr(t) and addr(t) ~= addr({})", "true"},
        {"addr(1)", "0"},
        {"(pcall(addr))", "false"},
    };
    ASSERT_EQ("", script.run("t = {}"));
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script.eval(c.first)) << c.first;
    // '%d' prints every digit. Lua's usual number text stops at 14 significant digits, which could
    // round a long address.
    EXPECT_EQ(std::to_string(reinterpret_cast<intptr_t>(array)),
              script.eval("string.format('%d', addr(object))"));
}

TEST_F(CoreApiTest, TotalGeometryCountsLiveValues) {
    ASSERT_EQ(
        "",
        script.run(
            "before = totalGeometry() p = Point:new(1, 2) s = Size:new(3, 4) "
            "afterValues = totalGeometry() r = Rect:new(0, 0, 1, 1) afterRect = totalGeometry()"));
    // p and s make 2, and r makes the third. All are globals, so a collection in between cannot
    // free them and change the count.
    EXPECT_EQ("2, 3", script.eval("afterValues - before, afterRect - before"));
}

TEST_F(CoreApiTest, SpeedModesKeepTheFrameRateOfTheirFirstCall) {
    stage::Director* director = stage::Director::sharedDirector();
    LuaGCAsync* gc = script.engine()->getLuaGC();
    // High speed runs at one and a half times the setting, 40 * 1.5 = 60, and pauses the
    // collector; low speed uses the setting itself and resumes it.
    ASSERT_EQ("", script.run("QN_STAGE_FRAMES_PER_SECOND = 40 runHighSpeed()"));
    EXPECT_DOUBLE_EQ(1.0 / 60, director->getAnimationInterval());
    EXPECT_TRUE(gc->isPaused());
    ASSERT_EQ("", script.run("QN_STAGE_FRAMES_PER_SECOND = 20 runLowSpeed()"));
    EXPECT_DOUBLE_EQ(1.0 / 20, director->getAnimationInterval());
    EXPECT_FALSE(gc->isPaused());
    // Each mode keeps the rate from its own first call, so the new setting of 10 changes neither:
    // low stays at 20 here and high at 60 below.
    ASSERT_EQ("", script.run("QN_STAGE_FRAMES_PER_SECOND = 10 runHighSpeed() runLowSpeed()"));
    EXPECT_DOUBLE_EQ(1.0 / 20, director->getAnimationInterval());
    ASSERT_EQ("", script.run("runHighSpeed()"));
    EXPECT_DOUBLE_EQ(1.0 / 60, director->getAnimationInterval());
}

TEST_F(CoreApiTest, SpeedModesFallBackToThirtyFramesPerSecond) {
    stage::Director* director = stage::Director::sharedDirector();
    // A setting that is no number counts as 30, so high speed gives 30 * 1.5 = 45. The setting 0
    // is replaced by 30 as well, seen through low speed.
    ASSERT_EQ("", script.run("QN_STAGE_FRAMES_PER_SECOND = 'fast' runHighSpeed()"));
    EXPECT_DOUBLE_EQ(1.0 / 45, director->getAnimationInterval());
    ASSERT_EQ("", script.run("QN_STAGE_FRAMES_PER_SECOND = 0 runLowSpeed()"));
    EXPECT_DOUBLE_EQ(1.0 / 30, director->getAnimationInterval());
}

TEST_F(CoreApiTest, ScriptFileErrorsAreLogged) {
    LogCapture log;
    EXPECT_EQ(0, script.engine()->executeScriptFile("lua/broken"));
    EXPECT_EQ(1u, log.matching("[LUA ERROR]").size());
    // This script loads and runs, as loads shows below, and still returns 0 like the broken one.
    // The return value does not tell the two apart; the logged error does.
    EXPECT_EQ(0, script.engine()->executeScriptFile("lua/multi"));
    EXPECT_EQ("1", script.eval("loads"));
}

} // namespace
