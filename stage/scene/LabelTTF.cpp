#include "stage/scene/LabelTTF.h"

#include "stage/base/SaturatedCast.h"
#include "stage/gl/Texture2D.h"
#include "stage/platform/Log.h"
#include "stage/scene/SceneHost.h"

namespace stage {
LabelTTF* LabelTTF::create() {
    return createAutoreleased<LabelTTF>([](LabelTTF* l) { return l->init(); });
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<LabelTTF>(
        [&](LabelTTF* l) { return l->initWithString(text, fontName, fontSize); });
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlignment) {
    return createAutoreleased<LabelTTF>([&](LabelTTF* l) {
        return l->initWithString(text, fontName, fontSize, dimensions, hAlignment,
                                 kVerticalTextAlignmentTop);
    });
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlignment,
                           VerticalTextAlignment vAlignment) {
    return createAutoreleased<LabelTTF>([&](LabelTTF* l) {
        return l->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

LabelTTF::LabelTTF() = default;
LabelTTF::~LabelTTF() = default;

bool LabelTTF::init() {
    return initWithString("", "", 12);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName,
                              float fontSize) {
    return initWithString(text, fontName, fontSize, Size(), kTextAlignmentCenter,
                          kVerticalTextAlignmentTop);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment hAlignment,
                              VerticalTextAlignment vAlignment) {
    if (!Sprite::init())
        return false;
    m_fontName = fontName;
    m_fFontSize = fontSize;
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_string = text;
    updateTexture();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == m_string)
        return;
    m_string = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName)
        return;
    m_fontName = fontName;
    updateTexture();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == m_fFontSize)
        return;
    m_fFontSize = fontSize;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_tDimensions)
        return;
    m_tDimensions = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == m_hAlignment)
        return;
    m_hAlignment = alignment;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
    if (alignment == m_vAlignment)
        return;
    m_vAlignment = alignment;
    updateTexture();
}

bool LabelTTF::updateTexture() {
    if (m_string.empty()) {
        setTexture(nullptr);
        setTextureRect(Rect());
        return true;
    }
    SceneHost* director = SceneHost::current();
    // Rendered at the scaled font size, shown at the label's own size in points.
    float scale = director->getScaledCoef();
    if (scale <= 0)
        scale = 1;
    TextStyle style;
    style.fontName = m_fontName;
    style.fontSize = saturatedInteger<int>(director->getScaledFontSize(m_fFontSize));
    style.dimensions =
        Size(static_cast<float>(saturatedInteger<int>(m_tDimensions.width * scale)),
             static_cast<float>(saturatedInteger<int>(m_tDimensions.height * scale)));
    style.hAlignment = m_hAlignment;
    style.vAlignment = m_vAlignment;

    Texture2D* texture = new Texture2D();
    if (!texture->initWithString(m_string, style)) {
        logPrint(LOG_ERROR, "LabelTTF", "text \"%s\" could not be rendered", m_string.c_str());
        texture->release();
        setTexture(nullptr);
        setTextureRect(Rect());
        return false;
    }
    setTexture(texture);
    texture->release();
    const Size& size = texture->getContentSize();
    setTextureRect(Rect(0, 0, size.width, size.height), false, size, scale);
    return true;
}

} // namespace stage
