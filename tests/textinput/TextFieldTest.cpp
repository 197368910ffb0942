// The engine's text field: what each keyboard operation does to its committed text, its
// composing text and what the label shows, and how the dispatcher reaches the attached
// field only.
#include "RenderFixture.h"
#include "stage/input/IMEDispatcher.h"
#include "stage/scene/TextFieldTTF.h"

#include <functional>
#include <gtest/gtest.h>

using namespace stage;

namespace {

class TextFieldTest : public gfxtest::RenderTest {
protected:
    TextFieldTTF* field(const std::string& placeholder = "name?") {
        TextFieldTTF* f = TextFieldTTF::create(placeholder, "", 20);
        EXPECT_NE(f, nullptr);
        return f;
    }
    // What the label draws: the committed text, then the composing text.
    static const std::string& shown(TextFieldTTF* f) { return f->LabelTTF::getString(); }
    // The length is in bytes, not characters: one Chinese character passes 3.
    static void insert(TextFieldTTF* f, const std::string& text) {
        f->insertText(text.data(), static_cast<int>(text.size()));
    }
};

// One row of the table: edit runs on a new field, and the three strings are what it must hold and
// draw afterwards. When text and marked are both empty, shown is the placeholder.
struct Case {
    const char* name;
    std::function<void(TextFieldTTF*)> edit;
    const char* text;   // committed
    const char* marked; // composing
    const char* shown;  // what the label draws
};

} // namespace

TEST_F(TextFieldTest, EditsCommitAndCompose) {
    // Each helper returns a step to run later, so that a row can name its edits before its field
    // exists. Keeping the bare pointer is enough, as the rows pass string literals.
    auto ins = [](const char* t) { return [t](TextFieldTTF* f) { insert(f, t); }; };
    auto del = [](TextFieldTTF* f) { f->deleteBackward(); };
    auto mark = [](const char* t) { return [t](TextFieldTTF* f) { f->markText(t); }; };
    auto ret = [](TextFieldTTF* f) { f->inputReturn(); };
    // Joins steps into one edit. The list is copied into the closure because the parameter is gone
    // by the time the edit runs.
    auto all = [](std::vector<std::function<void(TextFieldTTF*)>> steps) {
        return [steps](TextFieldTTF* f) {
            for (const auto& step : steps)
                step(f);
        };
    };
    // Multi-byte rows check that edits work on characters: after a and a four-byte emoji the field
    // holds 5 bytes, and one delete must take 4 of them and leave a.
    const Case cases[] = {
        {"nothing typed shows the placeholder", [](TextFieldTTF*) {}, "", "", "name?"},
        {"several characters in one insert", ins("ab\xE4\xB8\xAD"), "ab\xE4\xB8\xAD", "",
         "ab\xE4\xB8\xAD"},
        {"delete takes one whole character", all({ins("a\xF0\x9F\x98\x80"), del}), "a", "", "a"},
        {"delete on an empty field", all({del, del}), "", "", "name?"},
        {"composing text is shown apart", all({ins("ni"), mark("h\xE4\xBD\xA0")}), "ni",
         "h\xE4\xBD\xA0", "nih\xE4\xBD\xA0"},
        {"an insert commits in place of the composing text",
         all({ins("a"), mark("n"), mark("ni"), ins("\xE4\xBD\xA0")}), "a\xE4\xBD\xA0", "",
         "a\xE4\xBD\xA0"},
        {"empty composing text ends it", all({ins("a"), mark("x"), mark("")}), "a", "", "a"},
        {"return commits the composing text", all({ins("a"), mark("b"), ret}), "ab", "", "ab"},
        {"return with nothing composed", all({ins("a"), ret}), "a", "", "a"},
        {"composing text alone hides the placeholder", mark("z"), "", "z", "z"},
        {"an empty insert changes nothing", all({ins("a"), ins("")}), "a", "", "a"},
        // Bad bytes become U+FFFD, one per bad sequence, and delete takes each whole.
        {"a stray byte", ins("a\xFF"), "a\xEF\xBF\xBD", "", "a\xEF\xBF\xBD"},
        {"a sequence cut short", all({ins("\xE4\xB8"), ins("b")}),
         "\xEF\xBF\xBD"
         "b",
         "",
         "\xEF\xBF\xBD"
         "b"},
        {"a replacement character is deleted whole", all({ins("x\xC0"), del}), "x", "", "x"},
        {"bad composing text", mark("\xE4"), "", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new field for each row, so no text or composing state carries over from the row
        // before.
        TextFieldTTF* f = field();
        c.edit(f);
        EXPECT_EQ(f->getString(), c.text);
        EXPECT_EQ(f->getContentText(), c.text);
        EXPECT_EQ(f->getMarkedText(), c.marked);
        EXPECT_EQ(shown(f), c.shown);
    }
}

TEST_F(TextFieldTest, TheLabelDrawsWhatItShows) {
    // The placeholder is empty here, as the default one would be drawn and give the empty field a
    // texture.
    TextFieldTTF* f = field("");
    EXPECT_EQ(f->getTexture(), nullptr) << "nothing to draw";
    insert(f, "Hi");
    ASSERT_NE(f->getTexture(), nullptr);
    const float width = f->getContentSize().width;
    EXPECT_GT(width, 0);
    f->markText("there");
    EXPECT_GT(f->getContentSize().width, width) << "the composing text is drawn too";
    // Setting the text also ends composing: both the committed Hi and the pending there are
    // dropped.
    f->setString("");
    EXPECT_EQ(f->getMarkedText(), "");
    EXPECT_EQ(f->getTexture(), nullptr);
    EXPECT_EQ(f->getCharCount(), 0);
    // The literal is split because a is a hex digit and would otherwise be read as part of the
    // escape before it.
    f->setString("\xE4\xB8\xAD"
                 "a");
    // Four bytes, but two characters: the count follows characters.
    EXPECT_EQ(f->getCharCount(), 2);
}

TEST_F(TextFieldTest, OnlyTheAttachedFieldReceivesInput) {
    IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
    TextFieldTTF* first = field();
    TextFieldTTF* second = field();
    // Both fields exist but neither is attached, so creating a field must not be enough to receive
    // input.
    ime->dispatchInsertText("x", 1);
    EXPECT_EQ(first->getString(), "") << "nothing attached: dropped";

    first->attachWithIME();
    ime->dispatchInsertText("ab", 2);
    ime->dispatchMarkText("c");
    // Return commits the composing c, giving abc, and the delete after it takes the c away again.
    // The ab checked below therefore depends on all four calls reaching the field in this order.
    ime->dispatchInputReturn();
    ime->dispatchDeleteBackward();
    EXPECT_EQ(ime->getContentText(), "ab");

    second->attachWithIME();
    EXPECT_FALSE(first->detachWithIME()) << "attaching another detached it";
    ime->dispatchInsertText("z", 1);
    // The first field keeps its text when it loses the keyboard; it only stops receiving.
    EXPECT_EQ(first->getString(), "ab");
    EXPECT_EQ(second->getString(), "z");
    EXPECT_TRUE(second->detachWithIME());
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);

    // A field destroyed while attached leaves nothing behind to call.
    TextFieldTTF* doomed = field();
    // This reference carries the field through the pool drain, so that the release below is what
    // destroys it, at a moment when it is still attached.
    doomed->retain();
    doomed->attachWithIME();
    drainPool();
    doomed->release();
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    // Each kind of input is sent once, since any of them could still reach for the destroyed
    // field.
    ime->dispatchInsertText("q", 1);
    ime->dispatchDeleteBackward();
    ime->dispatchInputReturn();
    ime->dispatchMarkText("q");
    EXPECT_EQ(ime->getContentText(), "");
}
