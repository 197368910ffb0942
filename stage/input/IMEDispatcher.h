#pragma once
// Delivers the soft keyboard's input (inserted text, delete backward, return, composing
// text) to the attached text field, and answers the field's current text. Without an attached field
// the input is dropped and the text is empty. GL thread only.
#include <string>

namespace stage {

class IMEDelegate;

class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    void attach(IMEDelegate* delegate);
    // False when the delegate was not the attached one.
    bool detach(IMEDelegate* delegate);
    IMEDelegate* getAttachedDelegate() const { return m_pAttached; }

    void dispatchInsertText(const char* text, int length);
    void dispatchDeleteBackward();
    void dispatchInputReturn();
    void dispatchMarkText(const std::string& text);
    std::string getContentText();

private:
    IMEDelegate* m_pAttached = nullptr;
};

} // namespace stage
