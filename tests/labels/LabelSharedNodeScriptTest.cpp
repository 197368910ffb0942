// Shared-glyph labels as scripts reach them through the binding module: the texture
// allocated once per font and size, the label's methods and its base, and the script
// errors in place of the assertions.
#include "RenderFixture.h"
#include "script/ScriptFixture.h"

#include <tolua++.h>

#include "stage/scene/Node.h"

namespace {

class LabelSharedNodeScriptTest : public ScriptFixture<gfxtest::RenderTest> {};

TEST_F(LabelSharedNodeScriptTest, ScriptsAllocateTheTextureAndStyleTheirLabels) {
    EXPECT_EQ("true", script->eval("LabelSharedNode:allocSharedTexture(16, 'Names', 128)"));
    ASSERT_EQ("", script->run(R"(
        name = LabelSharedNode:create('Ann', 'Names', 16)
        name:setFontStyle(2)
        name:setFrameColor(Color3B(255, 0, 0))
        name:setColor(Color3B(0, 255, 0))
        name:setOpacity(128)
        root = Node:create()
        root:addChild(name)
        name:setPosition(Point:new(80, 60))
    )"));
    const std::pair<const char*, const char*> cases[] = {
        {"tolua.type(name), name:getString()", "LabelSharedNode, Ann"},
        {"name:getFontStyle(), name:getFrameColor().r, name:getFrameColor().g", "2, 255, 0"},
        {"name:getColor().g, name:getOpacity()", "255, 128"},
        {"name:getContentSize().width > 0, name:getPosition().x", "true, 80"},
        {"name:setString('Bob') or name:getString()", "Bob"},
        // A texture that no GL texture can hold is refused without an error.
        {"LabelSharedNode:allocSharedTexture(16, 'Huge', 2000000000)", "false"},
        {"LabelSharedNode:allocSharedTexture(16, 'Huge', -1)", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script->eval(c.first)) << c.first;
    // The name and its outline in one draw.
    stage::Node* root = nullptr;
    script->withState([&](lua_State* L) {
        lua_getglobal(L, "root");
        root = static_cast<stage::Node*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
    });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(render(root), 1u);
}

TEST_F(LabelSharedNodeScriptTest, MistakesAreScriptErrors) {
    ASSERT_EQ("true", script->eval("LabelSharedNode:allocSharedTexture(12, 'Once', 16)"));
    const std::pair<const char*, const char*> cases[] = {
        {"LabelSharedNode:allocSharedTexture(12, 'Once', 16)", "allocation just allowed once!"},
        {"LabelSharedNode:create('a', 'Once', 13)", "no valid split for this format!"},
        {"LabelSharedNode:create('a', 'Never', 12)", "no valid split for this format!"},
        {"LabelSharedNode:create('a', 'Once')", "error in function 'create'"},
        {"LabelSharedNode:allocSharedTexture('x', 'Once', 16)",
         "error in function 'allocSharedTexture'"},
    };
    for (const auto& c : cases) {
        const std::string error = script->run(c.first);
        EXPECT_NE(error.find(c.second), std::string::npos) << c.first << ": " << error;
    }
    EXPECT_EQ("LabelSharedNode",
              script->eval("tolua.type(LabelSharedNode:create('a', 'Once', 12))"));
}

} // namespace
