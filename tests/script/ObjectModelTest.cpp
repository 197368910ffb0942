// The scripts' object model and the record of which file declared each class.
#include "ScriptPackage.h"
#include "ScriptTestEngine.h"

#include <gtest/gtest.h>

namespace {

// Lua snippets run in a real engine check two things: how a missing key on a linked object is
// resolved through its class, and which file a declared class is recorded under. Values come back
// as text from eval, and run returns an empty string on success or the error text. Nested and
// failing loads are included because the current file must be restored after both.
class ObjectModelTest : public ::testing::Test {
protected:
    // Declared before the engine, so it is built first and destroyed after it.
    ScriptPackage package;
    ScriptTestEngine script;
};

TEST_F(ObjectModelTest, LookupGoesToTheBaseThenToItsGetter) {
    ASSERT_EQ("", script.run(R"(
        meta = getObjectMeta()
        Parent = {inherited = "from parent"}
        Class = setmetatable({own = "from class"}, {__index = Parent})
        Class.__qnGetKey = function(object, key) return "computed " .. key .. " of " .. object.name end
        object = {name = "obj"}
        linkObject(object, Class, meta)
        Plain = {}
        plain = {}
        linkObject(plain, Plain, meta)
        Failing = {__qnGetKey = function() error("getter failed", 0) end}
        failing = {}
        linkObject(failing, Failing, meta)
    )"));
    // An own or inherited class value wins over __qnGetKey, which runs only for keys found nowhere
    // in the chain. A class without a getter yields nil, and an error in the getter reaches the
    // caller; level 0 keeps position text out of the message. The last case shows that
    // getObjectMeta returns a different table on a second call.
    const std::pair<const char*, const char*> cases[] = {
        {"object.own", "from class"},
        {"object.inherited", "from parent"},
        {"object.missing", "computed missing of obj"},
        {"rawget(object, '__qnMetaBase') == Class", "true"},
        {"plain.missing", "nil"},
        {"failing.anything", "getter failed"},
        {"getmetatable(object) == meta and getmetatable(plain) == meta", "true"},
        {"getObjectMeta() ~= meta", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script.eval(c.first)) << c.first;
}

TEST_F(ObjectModelTest, ClassesAreRecordedUnderTheFileThatDeclaredThem) {
    EXPECT_EQ("nil", script.eval("findClassFile({})"));
    EXPECT_EQ("inner", script.eval("require('lua/outer')"));
    // One require declares classes from two files. OuterAfter must be filed under lua/outer.lua,
    // so the nested load may not leave lua/inner.lua as the current file.
    const std::pair<const char*, const char*> cases[] = {
        {"findClassFile(Outer)", "lua/outer.lua"},
        {"findClassFile(Inner)", "lua/inner.lua"},
        {"findClassFile(OuterAfter)", "lua/outer.lua"},
        {"findClassFile({})", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script.eval(c.first)) << c.first;
}

TEST_F(ObjectModelTest, AFailingModuleLeavesTheFileStackAsItWas) {
    std::string result = script.eval("require('lua/guarded')");
    // Position 0 means the text starts with "false, ", so the failure was caught inside the
    // guarded module and its message follows.
    EXPECT_EQ(0u, result.find("false, ")) << result;
    EXPECT_NE(std::string::npos, result.find("failing module")) << result;
    // A class declared before its module failed keeps its record.
    EXPECT_EQ("lua/failing.lua", script.eval("findClassFile(Failing)"));
    EXPECT_EQ("lua/guarded.lua", script.eval("findClassFile(Guarded)"));
}

TEST_F(ObjectModelTest, DeclaringOutsideAFileLoadIsAScriptError) {
    // The snippet is run directly and not loaded from a file, so there is no current file to
    // record; the refusal comes back as error text and does not stop the process.
    std::string error = script.run("declareClass({})");
    EXPECT_NE(std::string::npos, error.find("Class Declare With No File!")) << error;
}

} // namespace
