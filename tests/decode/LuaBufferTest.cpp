/*
 * Checks the Lua buffer type by evaluating short expressions and comparing their printed results.
 * SetUp registers the type, then leaves three buffers as globals, of eight, seven and no bytes,
 * which the tests read through the getters.
 */
#include "LuaTestState.h"

#include "lua_normal/LuaBuffer.h"

#include <gtest/gtest.h>

namespace {
struct BufferCase {
    const char* expression;
    const char* expected;
};

class LuaBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        lua_initbuffer(lua.get());
        // Words 1 and 0x80FFFFFE.
        const unsigned char bytes[] = {0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0x80};
        lua_pushbuffer(lua.get(), bytes, sizeof bytes);
        lua_setglobal(lua.get(), "b");
        // One byte short of the second word, so getInt(1) and getShort(3) are nil while getByte(6)
        // still works.
        lua_pushbuffer(lua.get(), bytes, 7);
        lua_setglobal(lua.get(), "seven");
        lua_pushbuffer(lua.get(), nullptr, 0);
        lua_setglobal(lua.get(), "empty");
    }
    LuaTestState lua;
};

TEST_F(LuaBufferTest, GettersAtAndPastTheirEnds) {
    // An index counts units of the getter's size: getShort(3) reads bytes 6 and 7, 0x80FF, as
    // -32513. Bytes are unsigned. Fractions drop toward zero, so -0.5 reads byte 0. 4294967296
    // must not wrap round to index 0, which would give 1.
    const BufferCase cases[] = {
        {"b:getLength()", "8"},          {"b:getInt(0)", "1"},
        {"b:getInt(1)", "-2130706434"},  {"b:getInt(2)", "nil"},
        {"b:getInt(-1)", "nil"},         {"b:getShort(2)", "-2"},
        {"b:getShort(3)", "-32513"},     {"b:getShort(4)", "nil"},
        {"b:getByte(0)", "1"},           {"b:getByte(7)", "128"},
        {"b:getByte(8)", "nil"},         {"b:getByte(2.9)", "0"},
        {"b:getByte(6.9)", "255"},       {"b:getByte(-0.5)", "1"},
        {"b:getByte(-1)", "nil"},        {"b:getByte()", "1"},
        {"b:getInt(1e300)", "nil"},      {"b:getInt(-1e300)", "nil"},
        {"b:getInt(4294967296)", "nil"}, {"b:getInt(0/0)", "nil"},
        {"b:getInt(1/0)", "nil"},        {"seven:getLength()", "7"},
        {"seven:getInt(1)", "nil"},      {"seven:getShort(2)", "-2"},
        {"seven:getShort(3)", "nil"},    {"seven:getByte(6)", "255"},
        {"empty:getLength()", "0"},      {"empty:getByte(0)", "nil"},
    };
    for (const BufferCase& c : cases)
        EXPECT_EQ(lua.eval(c.expression), c.expected) << c.expression;
}

TEST_F(LuaBufferTest, GettersRefuseOtherValues) {
    // pcall puts false before the error message, so only those five letters are compared.
    EXPECT_EQ(lua.eval("pcall(b.getInt, {}, 0)").substr(0, 5), "false");
    lua.setBlock("raw", {1, 2, 3, 4});
    EXPECT_EQ(lua.eval("pcall(b.getByte, raw, 0)").substr(0, 5), "false");
}

TEST_F(LuaBufferTest, HoldsACopyOfTheBytes) {
    unsigned char bytes[] = {7, 0, 0, 0};
    lua_pushbuffer(lua.get(), bytes, sizeof bytes);
    lua_setglobal(lua.get(), "copy");
    // Changed after the push, so a buffer sharing this memory would give 9.
    bytes[0] = 9;
    EXPECT_EQ(lua.eval("copy:getInt(0)"), "7");
}
} // namespace
