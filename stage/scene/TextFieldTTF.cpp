/*
 * Keeps committed, composing and placeholder text apart and rebuilds the label from them after
 * each edit. Text comes in through wellFormed, which lets the counting and deleting code find
 * characters by their UTF-8 lead bytes alone. Once the field is initialised, showText is the one
 * way changes reach the label, so a method that alters a string calls it last.
 */
#include "stage/scene/TextFieldTTF.h"

#include "stage/io/Utf8.h"
#include "stage/platform/Log.h"

namespace stage {
namespace {
const char* const kTag = "TextFieldTTF";

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Text from the keyboard as well-formed UTF-8: each bad sequence becomes U+FFFD, so that
// the field's text always ends on a whole character.
std::string wellFormed(const std::string& text) {
    std::string checked = utf32ToUtf8(utf8ToUtf32(text));
    if (checked != text)
        logPrint(LOG_WARN, kTag, "malformed UTF-8 from the keyboard replaced");
    return checked;
}
} // namespace

TextFieldTTF* TextFieldTTF::create(const std::string& placeholder, const std::string& fontName,
                                   float fontSize) {
    return createAutoreleased<TextFieldTTF>(
        [&](TextFieldTTF* f) { return f->initWithPlaceHolder(placeholder, fontName, fontSize); });
}

TextFieldTTF::TextFieldTTF() = default;
TextFieldTTF::~TextFieldTTF() = default;

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                       float fontSize) {
    // Only the placeholder is set, so the label shows it while getString stays empty; the
    // qualified base call keeps it out of m_inputText.
    m_placeHolder = wellFormed(placeholder);
    return LabelTTF::initWithString(m_placeHolder, fontName, fontSize);
}

bool TextFieldTTF::initWithString(const std::string& text, const std::string& fontName,
                                  float fontSize) {
    m_inputText = wellFormed(text);
    return LabelTTF::initWithString(m_inputText, fontName, fontSize);
}

void TextFieldTTF::setString(const std::string& text) {
    m_inputText = wellFormed(text);
    m_markedText.clear();
    showText();
}

void TextFieldTTF::setPlaceHolder(const std::string& placeholder) {
    m_placeHolder = wellFormed(placeholder);
    showText();
}

int TextFieldTTF::getCharCount() const {
    int count = 0;
    // Counts the bytes that start a character: "aé" is 61 C3 A9, and A9 is skipped, giving 2.
    for (char c : m_inputText)
        count += isContinuation(c) ? 0 : 1;
    return count;
}

void TextFieldTTF::insertText(const char* text, int length) {
    if (!text || length <= 0)
        return;
    // The keyboard commits what it was composing as this text.
    m_markedText.clear();
    m_inputText += wellFormed(std::string(text, static_cast<size_t>(length)));
    showText();
}

void TextFieldTTF::deleteBackward() {
    if (m_inputText.empty())
        return;
    // For "aé" end moves from A9 (index 2) to C3 (index 1) and the erase leaves "a". Testing end >
    // 0 first keeps the unsigned index from wrapping.
    size_t end = m_inputText.size() - 1;
    while (end > 0 && isContinuation(m_inputText[end]))
        --end;
    m_inputText.erase(end);
    showText();
}

void TextFieldTTF::inputReturn() {
    if (m_markedText.empty())
        return;
    m_inputText += m_markedText;
    m_markedText.clear();
    showText();
}

void TextFieldTTF::markText(const std::string& text) {
    m_markedText = wellFormed(text);
    showText();
}

void TextFieldTTF::showText() {
    const std::string shown = m_inputText + m_markedText;
    // The base method is named outright: this class's setString would commit the shown text and
    // call showText again without end.
    LabelTTF::setString(shown.empty() ? m_placeHolder : shown);
}

} // namespace stage
