#pragma once
// What a text field implements to receive the soft keyboard's input. A field receives
// it while it is attached to the dispatcher; it detaches itself when destroyed.
#include <string>

namespace stage {

class IMEDelegate {
public:
    virtual ~IMEDelegate();

    // Makes this field the one that receives text input (the previous one detaches).
    void attachWithIME();
    // Stops receiving text input; false when this field was not attached.
    bool detachWithIME();

    // Committed text: length bytes of UTF-8, one character or several.
    virtual void insertText(const char* text, int length) {
        (void)text;
        (void)length;
    }
    virtual void deleteBackward() {}
    // The keyboard's return key.
    virtual void inputReturn() {}
    // The keyboard's composing text (not committed yet) is now text; empty ends it.
    virtual void markText(const std::string& text) { (void)text; }
    // The text of the field, which the keyboard shows while editing.
    virtual std::string getContentText() { return std::string(); }
};

} // namespace stage
