#pragma once
// A TrueType label that the soft keyboard edits while it is attached to the input-method
// dispatcher: inserted text is committed at the end, delete backward takes off the last
// character, and the keyboard's composing text is shown after the committed text until
// it is committed or replaced. A field with neither shows its placeholder.
#include "stage/input/IMEDelegate.h"
#include "stage/scene/LabelTTF.h"

#include <string>

namespace stage {

class TextFieldTTF : public LabelTTF, public IMEDelegate {
public:
    static TextFieldTTF* create(const std::string& placeholder, const std::string& fontName,
                                float fontSize);
    TextFieldTTF();
    ~TextFieldTTF() override;
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                             float fontSize);
    // A field that starts with text committed.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize);

    // The committed text; setting it ends the composing text.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_inputText; }
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return m_placeHolder; }
    const std::string& getMarkedText() const { return m_markedText; }
    // Characters of the committed text.
    int getCharCount() const;

    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    // Commits the composing text; the field stays attached.
    void inputReturn() override;
    void markText(const std::string& text) override;
    std::string getContentText() override { return m_inputText; }

private:
    void showText();

    std::string m_inputText;
    std::string m_markedText;
    std::string m_placeHolder;
};

} // namespace stage
