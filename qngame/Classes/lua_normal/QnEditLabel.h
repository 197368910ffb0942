#pragma once
// An invisible text field whose editing events go to its script handler: 2 after text
// was inserted, 3 after a character was deleted, 4 after return, and (5, text) when the
// keyboard's composing text changed. The scripts draw the text themselves.
#include "stage/scene/TextFieldTTF.h"

class QnEditLabel : public stage::TextFieldTTF {
public:
    // Null when the label cannot be initialised.
    static QnEditLabel* create(const std::string& text, const std::string& fontName,
                               float fontSize);

    void draw() override;
    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    void inputReturn() override;
    void markText(const std::string& text) override;

private:
    void callHandler(int event);
};
