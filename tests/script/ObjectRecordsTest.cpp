// Engine objects pushed to scripts: one user datum per object, disarmed when the
// object dies so that scripts holding it get an error instead of freed memory.
#include "ScriptTestEngine.h"

#include "script_support/LuaEngine.h"
#include "stage/base/Array.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectRecordsTest, DeadObjectsAreDisarmedInScripts) {
    ScriptTestEngine script;
    auto* array = new stage::Array();
    array->addObject(stage::Array::create());
    int keep = script.handler(
        "function(a) if kept then same = rawequal(kept, a) end kept = a return a:count() end");
    EXPECT_EQ(1, script.engine()->executeFunctionWithObject(keep, array, "Array"));
    EXPECT_EQ(1, script.engine()->executeFunctionWithObject(keep, array, "Array"));
    EXPECT_EQ("true", script.eval("same"));
    EXPECT_NE(0, array->m_nLuaID);

    array->release();
    EXPECT_EQ("false", script.eval("(pcall(function() return kept:count() end))"));
    // Passing the dead datum to a bound method fails its type check cleanly.
    EXPECT_EQ("false",
              script.eval("(pcall(function() return Array:create():indexOfObject(kept) end))"));
    // Objects created by scripts are recorded too.
    EXPECT_EQ("0", script.eval("Array:create():count()"));
}

} // namespace
