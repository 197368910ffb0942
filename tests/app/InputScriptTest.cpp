// The scripted input format: one event a line, frame first.
#include "InputScript.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {
// Feeds the text through a stream, so the cases need no files; the error is passed on unchanged.
bool load(InputScript& script, const std::string& text, std::string& error) {
    std::istringstream in(text);
    return script.load(in, error);
}
} // namespace

TEST(InputScript, ReadsTouchesAndKeysInFrameOrder) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(load(script,
                     "# a tap, then the keys\n"
                     "30 touch down 400 240\n"
                     "\n"
                     "31 touch move 410.5 242 # drag\n"
                     "90 key back\n"
                     "32 touch up 410.5 242\n"
                     "30 touch down 10 20 1\r\n"
                     "95 key menu\n",
                     error))
        << error;
    // Eight lines give six events, because the comment line and the blank line count for nothing.
    ASSERT_EQ(script.events().size(), 6u);
    // The two lines for frame 30 stand apart in the text, with later frames between them, and must
    // still come back together.
    std::vector<InputEvent> first = script.eventsAt(30);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].kind, InputEvent::kTouchDown);
    // The finger number is optional at the end of a touch line and is 0 when left out.
    EXPECT_EQ(first[0].finger, 0);
    EXPECT_FLOAT_EQ(first[0].x, 400);
    EXPECT_EQ(first[1].finger, 1) << "events of one frame keep their order";
    // The comment after the coordinates is cut off before the line is parsed.
    EXPECT_FLOAT_EQ(script.eventsAt(31)[0].x, 410.5f);
    EXPECT_EQ(script.eventsAt(32)[0].kind, InputEvent::kTouchUp);
    EXPECT_EQ(script.eventsAt(90)[0].kind, InputEvent::kKeyBack);
    EXPECT_EQ(script.eventsAt(95)[0].kind, InputEvent::kKeyMenu);
    EXPECT_TRUE(script.eventsAt(33).empty());
}

TEST(InputScript, ReadsTheKeyboardsKeysAndTypedText) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(load(script,
                     "10 text Hello  there   # blanks inside stay, around go\n"
                     "10 key backspace\n"
                     "11 text\t\xE4\xBD\xA0\xE5\xA5\xBD\r\n"
                     "12 key return\n",
                     error))
        << error;
    // The index is the position among the events of one frame, not in the whole script: the
    // backspace is the second event of frame 10, so its index is 1.
    const struct {
        long frame;
        size_t index;
        InputEvent::Kind kind;
        const char* text;
    } expected[] = {
        {10, 0, InputEvent::kText, "Hello  there"},
        {10, 1, InputEvent::kKeyBackspace, ""},
        {11, 0, InputEvent::kText, "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {12, 0, InputEvent::kKeyReturn, ""},
    };
    ASSERT_EQ(script.events().size(), 4u);
    for (const auto& e : expected) {
        // at() throws when an event is missing, so the test fails instead of reading past the end.
        // The event is copied so that it does not depend on the list it came from.
        const InputEvent event = script.eventsAt(e.frame).at(e.index);
        EXPECT_EQ(event.kind, e.kind) << e.frame;
        EXPECT_EQ(event.text, e.text) << e.frame;
    }
}

TEST(InputScript, ABadLineRefusesTheWholeFileWithItsNumber) {
    // Covers a missing or negative frame, unknown key and touch names, too few or too many fields,
    // a bad finger or coordinate, and text that is absent or only blanks.
    const char* bad[] = {
        "touch down 1 2",
        "-1 key back",
        "5 key home",
        "5 touch tap 1 2",
        "5 touch down 1",
        "5 touch down 1 2 -1",
        "5 touch down 1 2 x",
        "5 key back now",
        "5 touch down 1 2 3 4",
        "5 touch down nan 2",
        "5",
        "5 text",
        "5 text   ",
        "5 key enter",
    };
    for (const char* line : bad) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(load(script, std::string("1 key back\n") + line + "\n", error)) << line;
        // rfind with position 0 can match only at the start, so this checks the prefix of the
        // message.
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << line << ": " << error;
        // The event from the good first line must be gone too: a refused script leaves nothing to
        // play.
        EXPECT_TRUE(script.events().empty()) << line;
    }
}
