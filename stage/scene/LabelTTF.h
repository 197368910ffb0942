#pragma once
// A TrueType label: text in a font and size, optionally laid out in a box with
// horizontal and vertical alignment. The platform text renderer draws it (at the
// director's scaled font size) into the label's own texture, which the label shows as
// a sprite; the texture is rebuilt when the text or its style changes and after a
// context loss.
#include "stage/io/TextImage.h"
#include "stage/scene/Sprite.h"

#include <string>

namespace stage {

class LabelTTF : public Sprite {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment hAlignment);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment hAlignment,
                            VerticalTextAlignment vAlignment);
    LabelTTF();
    ~LabelTTF() override;
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize);
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextAlignment hAlignment,
                        VerticalTextAlignment vAlignment);

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return m_string; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fFontSize; }
    // In points; zero components follow the text.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_tDimensions; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment getVerticalAlignment() const { return m_vAlignment; }

protected:
    // Renders the text into a new texture; an empty text leaves the label without one.
    virtual bool updateTexture();

    std::string m_string;
    std::string m_fontName;
    float m_fFontSize = 0;
    Size m_tDimensions;
    TextAlignment m_hAlignment = kTextAlignmentCenter;
    VerticalTextAlignment m_vAlignment = kVerticalTextAlignmentTop;
};

} // namespace stage
