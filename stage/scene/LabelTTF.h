#pragma once
// A TrueType label: text in a font and size, optionally laid out in a box with
// horizontal and vertical alignment, shown as a sprite of its own texture. Text in a box
// (or with line breaks) is rendered by the platform text renderer as one paragraph;
// other text is put together from the cached glyph images of its string when the glyph
// cache serves labels. Both are rendered at the director's scaled font size; the
// texture is rebuilt when the text or its style changes and after a context loss.
//
// The label draws a set of styled copies of its quad (outline and shadow styles) with
// one indexed draw, then its line style. Handed to a label centre (a batch of labels),
// the label has no texture of its own and tells the centre what changes.
#include "stage/io/TextImage.h"
#include "stage/scene/LabelCenter.h"
#include "stage/scene/LabelStringDelegate.h"
#include "stage/scene/LabelStyleCopies.h"
#include "stage/scene/Sprite.h"

#include <array>
#include <memory>
#include <string>

namespace stage {

enum _QN_LABEL_LINE_STYLE {
    kLabelLineStyleNone = 0,
    kLabelLineStyleUnderline = 1,
    kLabelLineStyleStrikeThrough = 2,
    kLabelLineStyleBox = 3,
};

class LabelTTF : public Sprite, public LabelColorProtocol {
public:
    // Styled copies of the label's quad a font style draws, at most.
    static constexpr int kMaxStyleQuads = kLabelStyleMaxCopies;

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

    // Styles. The frame colour (black) colours the outline and shadow copies; the line
    // colour (white) the line style.
    int getFontStyle() const override { return m_nFontStyle; }
    void setFontStyle(int style) override;
    virtual int getLineStyle() const { return m_nLineStyle; }
    virtual void setLineStyle(int style);
    const Color3B& getFrameColor() const override { return m_sFrameColor; }
    void setFrameColor(const Color3B& colour) override;
    virtual const Color3B& getLineColor() const { return m_sLineColor; }
    virtual void setLineColor(const Color3B& colour);

    // Draws count quads of 40-byte vertices with one indexed draw (at most six).
    virtual void drawQuadBatch(const V3F_C4B_T2F_C4F_Quad* quads, int count);
    // Rebuilds the styled copies of the label's quad and tells the centre.
    virtual void updateFrame();
    // Draws the points as a closed polygon in the line colour.
    virtual void drawLineStyle(const Point* points, int count);
    // The line style's points from the corners of the label's quad.
    virtual void updateLineStyle();
    // The number of styled copies of the font style, and each copy's colour and offset
    // in points (arrays of getQuadCount() entries), in drawing order.
    virtual int getQuadCount() const;
    virtual void getQuadOffset(Color4B* colours, Point* offsets) const;
    // The styled copies (null before the first updateFrame).
    virtual const V3F_C4B_T2F_C4F_Quad* getQuads() const;
    // The glyph images of the current string at the scaled font size, kept until the
    // string, font or size changes; null when the glyph cache does not serve labels.
    virtual LabelStringDelegate* getStringDelegate();
    // Retained; null: the label draws itself.
    virtual void setLabelCenter(LabelCenter* centre);
    virtual LabelCenter* getLabelCenter() const { return m_pLabelCenter; }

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
    // The line style's points (valid after updateLineStyle).
    const Point* getLinePoints() const { return m_linePoints.data(); }

    // Node: the centre follows moves, anchor, visibility, scale and rotation.
    void setPosition(const Point& position) override;
    using Node::setPosition;
    void setAnchorPoint(const Point& anchor) override;
    void setVisible(bool visible) override;
    void setScale(float scale) override;
    void setScaleX(float sx) override;
    void setScaleY(float sy) override;
    void setRotation(float degrees) override;
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize,
                        float scale) override;
    using Sprite::setTextureRect;
    void draw() override;

protected:
    // Builds the label's texture; an empty text, a centre or a failed rendering leaves
    // the label without one.
    virtual bool updateTexture();
    void updateColor() override;

    std::string m_string;
    std::string m_fontName;
    float m_fFontSize = 0;
    Size m_tDimensions;
    TextAlignment m_hAlignment = kTextAlignmentCenter;
    VerticalTextAlignment m_vAlignment = kVerticalTextAlignmentTop;

private:
    // A change that needs new glyphs: the centre gives back the old ones first and
    // builds the new ones after.
    template <typename Change> void rebuildGlyphs(Change change);
    void tellCentreUpdate();
    bool renderParagraph(float scale);
    bool composeFromGlyphs(float scale);
    void releaseStringDelegate();

    int m_nFontStyle = kLabelFontStylePlain;
    int m_nLineStyle = kLabelLineStyleNone;
    Color3B m_sFrameColor = colors::BLACK;
    Color3B m_sLineColor = colors::WHITE;
    std::unique_ptr<std::array<V3F_C4B_T2F_C4F_Quad, kMaxStyleQuads>> m_pStyleQuads;
    std::array<Point, 4> m_linePoints{};
    LabelCenter* m_pLabelCenter = nullptr;
    LabelStringDelegate* m_pStringDelegate = nullptr;
};

} // namespace stage
