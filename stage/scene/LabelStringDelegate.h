#pragma once
// The glyph images of a label's string, from which the label builds its own texture
// when its text is not laid out in a box: the string's metrics and, per glyph, the
// rendered picture that holds it. The glyph cache above the engine makes them and
// registers how; without it labels render their text as one paragraph.
#include "stage/base/Ref.h"

#include <string>

namespace stage {

// One glyph: its columns [x, x + width) and rows [y, y + height) of an RGBA picture
// (rows top-down, premultiplied), and the picture's baseline distance from its top.
struct LabelGlyphImage {
    const unsigned char* pixels = nullptr; // null: the glyph has no picture
    int imageWidth = 0;
    int imageHeight = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int fontAlign = 0;
};

class LabelStringDelegate {
public:
    virtual unsigned int getGlyphCount() const = 0;
    // width: the sum of the glyph widths; ascent: the largest baseline distance;
    // descent: the largest distance below the baseline.
    virtual void getImageMatrics(float& width, float& ascent, float& descent) const = 0;
    virtual LabelGlyphImage getGlyphImage(unsigned int index) const = 0;
    // The reference-counted object behind the delegate, which the label retains.
    virtual Ref* getDelegateObject() = 0;

    // The glyphs of codes in a font at a size in pixels (autoreleased), or null.
    using Provider = LabelStringDelegate* (*)(const std::u32string& codes,
                                              const std::string& fontName, float fontSize);
    static void setProvider(Provider provider);
    static bool hasProvider();
    // Null without a provider.
    static LabelStringDelegate* provide(const std::u32string& codes, const std::string& fontName,
                                        float fontSize);

protected:
    ~LabelStringDelegate() = default;
};

} // namespace stage
