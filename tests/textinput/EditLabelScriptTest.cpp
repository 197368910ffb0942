// The edit label through the real script engine: a script makes it with
// QnEditLabel:create, sets its handler and attaches it; the keyboard's input comes in
// through the application entries, as from the platform.
#include "AppEntries.h"
#include "RenderFixture.h"
#include "ScriptFixture.h"

#include <gtest/gtest.h>

namespace {

// The handler notes each event with the field's text at that moment and the composing
// text of event 5.
const char* const kFixture = R"(
seen = {}
function note(event, text)
    seen[#seen + 1] = event .. ':' .. field:getString() .. (text and ('|' .. text) or '')
end
field = QnEditLabel:create('', 'Sans', 20)
field:retain()
field:registerScriptHandler(note)
field:attachWithIME()
)";

class EditLabelScriptTest : public ScriptFixture<gfxtest::RenderTest> {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        ASSERT_EQ(script->run(kFixture), "");
    }
    // The notes since the last call.
    std::string seen() {
        std::string notes = script->eval("table.concat(seen, ',')");
        script->run("seen = {}");
        return notes;
    }
};

} // namespace

TEST_F(EditLabelScriptTest, EachEditCallsTheHandlerOnceAfterTheTextChanged) {
    EXPECT_EQ(script->eval("tolua.type(field)"), "TextFieldTTF");
    appInsertText("a");
    EXPECT_EQ(seen(), "2:a");
    appInsertText("b\xE4\xB8\xAD");
    appDeleteBackward();
    appMarkText("ni");
    appInputReturn();
    EXPECT_EQ(seen(), "2:ab\xE4\xB8\xAD,3:ab,5:ab|ni,4:abni");
    EXPECT_EQ(appContentText(), "abni");

    script->run("field:setString('')");
    appDeleteBackward();
    appInsertText("\xFF");
    appMarkText("\xE4\xBD");
    EXPECT_EQ(seen(), "3:,2:\xEF\xBF\xBD,5:\xEF\xBF\xBD|\xEF\xBF\xBD")
        << "an empty field, then bad bytes typed and composed";
}

TEST_F(EditLabelScriptTest, WithoutAHandlerTheFieldStillEdits) {
    ASSERT_EQ(script->run("field:unregisterScriptHandler()"), "");
    appInsertText("hi");
    appMarkText("x");
    appInputReturn();
    EXPECT_EQ(seen(), "");
    EXPECT_EQ(script->eval("field:getString()"), "hix");
}

TEST_F(EditLabelScriptTest, MissingArgumentsMakeAnEmptyField) {
    EXPECT_EQ(script->eval("QnEditLabel:create():getString()"), "");
    EXPECT_EQ(script->eval("tolua.type(QnEditLabel:create(nil, nil, nil))"), "TextFieldTTF");
}

TEST_F(EditLabelScriptTest, AFieldDestroyedWhileAttachedTakesNoMoreInput) {
    // The return handler lets the field go: it dies inside its own handler call.
    ASSERT_EQ(script->run("field:registerScriptHandler(function(event)\n"
                          "    note(event)\n"
                          "    if event == 4 then field:release() field = nil end\n"
                          "end)"),
              "");
    drainPool();
    appInsertText("a");
    appInputReturn();
    EXPECT_EQ(seen(), "2:a,4:a");
    appInsertText("b");
    appMarkText("c");
    appDeleteBackward();
    EXPECT_EQ(seen(), "");
    EXPECT_EQ(appContentText(), "");
}
