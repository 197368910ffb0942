/*
 * Checks the native text functions through Lua: the fixture adds them to the string table of a
 * fresh state, and tables of expressions are evaluated and compared with the text of their
 * results. The last test calls the XML parser from native code instead and reads its result
 * straight from the stack. Expected strings therefore follow the format of LuaTestState::dump,
 * with quoted strings and sorted keys.
 */
#include "LuaTestState.h"
#include "SharedData.h"

#include "lua_normal/LuaTextFunctions.h"
#include "lua_normal/QnXMLTab.h"

#include <gtest/gtest.h>

namespace {
// expression is Lua source, so "\\0" in C++ reaches Lua as the escape \0. expected lists the
// results in order, joined with ", ".
struct TextCase {
    const char* expression;
    const char* expected;
};

// The test program links the block compiled from the real keyword list, or the sample's
// when the shared data is absent.
class LuaTextFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        lua_State* L = lua.get();
        lua_getglobal(L, "string");
        const luaL_Reg functions[] = {{"filterKeys", QnLuaFilterKeys},
                                      {"deleteLinefeed", QnLuaDeleteLinefeed},
                                      {"Marked2XML", QnLuaMarked2XML},
                                      {"XML2Tab", QnLuaXML2Tab},
                                      {nullptr, nullptr}};
        // With a null library name luaL_register fills the table on top of the stack, here string,
        // and leaves it there; the pop below removes it.
        luaL_register(L, nullptr, functions);
        lua_pop(L, 1);
    }
    void expectAll(std::initializer_list<TextCase> cases) {
        for (const TextCase& c : cases)
            EXPECT_EQ(lua.eval(c.expression), c.expected) << c.expression;
    }
    LuaTestState lua;
};

// The mask is two asterisks whatever the keyword's length: the six bytes of the first case and the
// three of "13." both become "**". A later keyword stays as it was, and the result keeps the bytes
// after a zero byte. Without a match the input comes back behind false.
TEST_F(LuaTextFunctionsTest, FilterKeysMasksTheFirstKeyword) {
    QN_SKIP_WITHOUT_SHARED_DATA("keywords/zh.txt");
    expectAll({
        {"string.filterKeys('ab下贱cd仆街')", "true, \"ab**cd仆街\""},
        {"string.filterKeys('好 仆街')", "true, \"好 **\""},
        {"string.filterKeys('好 仆')", "false, \"好 仆\""},
        {"string.filterKeys('乳交')", "true, \"**交\""},
        {"string.filterKeys('13.5')", "true, \"**5\""},
        {"string.filterKeys('')", "false, \"\""},
        {"string.filterKeys('下贱\\0下贱')", "true, \"**\\0下贱\""},
        {"string.filterKeys(nil)", "false, nil"},
    });
}

// A number comes back as a number, 5 and not "5", and a missing argument gives nil.
TEST_F(LuaTextFunctionsTest, DeleteLinefeed) {
    expectAll({
        {"string.deleteLinefeed('a\\r\\nb\\n')", "\"ab\""},
        {"string.deleteLinefeed('')", "\"\""},
        {"string.deleteLinefeed(5)", "5"},
        {"string.deleteLinefeed()", "nil"},
    });
}

// Malformed input returns false and the argument unchanged, even when an earlier part was well
// formed. Names may start with a letter or underscore but not a digit, and marks do not nest. nil
// raises an error instead, so that case goes through pcall, whose own false comes first.
TEST_F(LuaTextFunctionsTest, Marked2XML) {
    expectAll({
        {"string.Marked2XML('Hit $red{Boss} now')", "true, \"Hit <red>Boss</red> now\""},
        {"string.Marked2XML('$a{x}$_b2{}')", "true, \"<a>x</a><_b2></_b2>\""},
        {"string.Marked2XML('')", "true, \"\""},
        {"string.Marked2XML(12)", "true, \"12\""},
        {"string.Marked2XML('a{b')", "false, \"a{b\""},
        {"string.Marked2XML('a}b')", "false, \"a}b\""},
        {"string.Marked2XML('$1x{y}')", "false, \"$1x{y}\""},
        {"string.Marked2XML('$x{y')", "false, \"$x{y\""},
        {"string.Marked2XML('$x{a$b{c}}')", "false, \"$x{a$b{c}}\""},
        {"string.Marked2XML('$x y')", "false, \"$x y\""},
        {"string.Marked2XML('end $')", "false, \"end $\""},
        {"string.Marked2XML({})", "false, {}"},
        {"pcall(string.Marked2XML, nil)", "false, \"xml string is nil!\""},
    });
}

// The result is a list of top-level nodes. An element keeps its children as array items, its name
// in t, its attributes in p and its source text in extText; the second and third arguments rename
// t and p. One mismatched or unfinished tag turns the whole result into nil, with no partial
// table.
TEST_F(LuaTextFunctionsTest, XML2Tab) {
    expectAll({
        {"string.XML2Tab('<a k=v>x<b/></a>')",
         "{{\"x\",{extText=\"<b/>\",p={},t=\"b\"},extText=\"<a "
         "k=v>x<b/></a>\",p={k=\"v\"},t=\"a\"}}"},
        {"string.XML2Tab('plain')", "{\"plain\"}"},
        {"string.XML2Tab('')", "{}"},
        {"string.XML2Tab('<a  k = v-1  x=_y />z')",
         "{{extText=\"<a  k = v-1  x=_y />\",p={k=\"v-1\",x=\"_y\"},t=\"a\"},\"z\"}"},
        {"string.XML2Tab('<a k=>t</a>', 'tag', 'attr')",
         "{{\"t\",attr={k=\"\"},extText=\"<a k=>t</a>\",tag=\"a\"}}"},
        {"string.XML2Tab('<a></b>')", "nil"},
        {"string.XML2Tab('<a></ab>')", "nil"},
        {"string.XML2Tab('<ab></a>')", "nil"},
        {"string.XML2Tab('<a><b></a></b>')", "nil"},
        {"string.XML2Tab('<a>')", "nil"},
        {"string.XML2Tab('<a')", "nil"},
        {"string.XML2Tab('<a k')", "nil"},
        {"string.XML2Tab('<a k=v')", "nil"},
        {"string.XML2Tab('<a k>')", "nil"},
        {"string.XML2Tab('<a =v>')", "nil"},
        {"string.XML2Tab('<a/ >')", "nil"},
        {"string.XML2Tab('<a></a >')", "nil"},
        {"string.XML2Tab('<>')", "nil"},
        {"string.XML2Tab('x</y>')", "nil"},
        {"string.XML2Tab('<a.b/>')", "nil"},
        {"string.XML2Tab(nil)", "nil"},
    });
}

TEST_F(LuaTextFunctionsTest, XML2TabBoundsItsNesting) {
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<n>";
            close += "</n>";
        }
        return "'" + open + close + "'";
    };
    // The limit is inclusive: kQnXMLMaxDepth nested elements still parse and one more gives nil.
    // type() keeps the expected text short for the deep table.
    EXPECT_EQ(lua.eval("type(string.XML2Tab(" + nested(kQnXMLMaxDepth) + "))"), "\"table\"");
    EXPECT_EQ(lua.eval("string.XML2Tab(" + nested(kQnXMLMaxDepth + 1) + ")"), "nil");
    EXPECT_EQ(lua.eval("string.XML2Tab(string.rep('<n>', 1000000))"), "nil");
    EXPECT_EQ(lua_gettop(lua.get()), 0);
}

TEST_F(LuaTextFunctionsTest, XMLFromNativeText) {
    // The call leaves its result on the stack, so index -1 reads the newest one. A null text
    // pushes nil.
    qn_lua_XML_makeC(lua.get(), "<b/>");
    EXPECT_EQ(LuaTestState::dump(lua.get(), -1), "{{extText=\"<b/>\",p={},t=\"b\"}}");
    qn_lua_XML_makeC(lua.get(), nullptr);
    EXPECT_EQ(LuaTestState::dump(lua.get(), -1), "nil");
}
} // namespace
