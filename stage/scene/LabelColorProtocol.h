#pragma once
// What a label with a font style (the copies of its glyphs that draw an outline or a
// shadow) and a frame colour (the colour of those copies) implements.
#include "stage/base/Color.h"

namespace stage {

// The copies each style draws are in LabelStyleCopies.h; a value
// outside this list draws the plain text.
enum _QN_LABEL_FONT_STYLE {
    kLabelFontStylePlain = 0,
    kLabelFontStyleShadow = 1,
    kLabelFontStyleOutline = 2,
    kLabelFontStyleSideOutline = 3,
    kLabelFontStyleOutlineShadow = 4,
};

class LabelColorProtocol {
public:
    virtual ~LabelColorProtocol() = default;
    virtual int getFontStyle() const = 0;
    virtual void setFontStyle(int style) = 0;
    virtual const Color3B& getFrameColor() const = 0;
    virtual void setFrameColor(const Color3B& colour) = 0;
};

} // namespace stage
