// The label batch as scripts reach it through the binding module: its script name and
// base, the three ways of adding a label, removal, and what it refuses.
#include "LabelRenderFixture.h"
#include "script/ScriptFixture.h"

namespace {

class LabelBatchScriptTest : public ScriptFixture<labeltest::LabelRenderTest> {};

TEST_F(LabelBatchScriptTest, ScriptsBatchLabelsAndRemoveThem) {
    ASSERT_EQ("", script->run(R"(
        batch = LabelBatchNode:create(16)
        first = LabelTTF:create("one", "", 16)
        batch:addChild(first)
        batch:addChild(LabelTTF:create("two", "", 16), 2)
        batch:addChild(LabelTTF:create("three", "", 16), 3, 7)
        batch:addChild(Sprite:create())
    )"));
    const std::pair<const char*, const char*> cases[] = {
        {"tolua.type(batch), batch:getChildrenCount()", "LabelBatchNode, 3"},
        {"batch:getChildByTag(7):getZOrder()", "3"},
        {"first:getTexture() == nil", "true"},
        {"LabelBatchNode:create(0) == nil", "true"},
        {"batch.setPosition ~= nil", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script->eval(c.first)) << c.first;
    ASSERT_EQ("", script->run("first:retain() batch:removeChild(first, false)"));
    EXPECT_EQ("2, false", script->eval("batch:getChildrenCount(), first:getTexture() == nil"));
    EXPECT_EQ("", script->run("first:release()"));
}

} // namespace
