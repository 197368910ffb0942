#pragma once
// The platform's text renderer. On Android these are the Java bitmap class's
// createTextBitmap and measureText; the desktop host renders with FreeType over the
// font packaged with the application, answering exactly as the Java side would: both
// hand their picture to the same native callback (TextBitmapCallback.h).
#include <cstdint>
#include <string>
#include <vector>

namespace stage {

// What createTextBitmap hands back: the native callback's arguments once it has
// checked them.
struct TextBitmap {
    int width = 0;
    int height = 0;
    // width * height pixels, RGBA, premultiplied.
    std::vector<uint8_t> pixels;
    int fontAlignment = 0;
    // Per glyph, left to right: the character code and its advance width in pixels.
    std::vector<uint32_t> codes;
    std::vector<int> widths;
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // Renders text (UTF-8) as one image with the glyphs side by side; out is what the
    // callback accepted (empty, and false, when it refused the answer or got none).
    virtual bool createTextBitmap(const std::string& text, const std::string& fontName, int size,
                                  TextBitmap& out) = 0;
    // Width, height, then the width of each character.
    virtual std::vector<int> measureText(const std::string& text, const std::string& fontName,
                                         int size) = 0;

    static TextRenderer* shared();
    // Installs the renderer (not owned); the platform installs its own at start-up.
    static void setShared(TextRenderer* renderer);
};

} // namespace stage
