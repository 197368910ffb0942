#pragma once
// The platform text renderer of the desktop host: FreeType over TrueType files, with
// the answers of the Java text renderer, handed to the same native callback. A run is
// one image of white glyphs on transparent (premultiplied, so every byte of a pixel is
// the glyph coverage) with the glyphs side by side, each in a cell as wide as its
// advance; its height is ascent + descent of the font at that size and the font
// alignment is the ascent (the baseline distance from the top). Font names select a
// registered file; unknown names use the default font. One code and one width per
// Unicode code point.
#include "stage/platform/TextRenderer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace stage {

class FreeTypeTextRenderer : public TextRenderer {
public:
    explicit FreeTypeTextRenderer(const std::string& defaultFontFile);
    ~FreeTypeTextRenderer() override;

    // Whether the default font could be opened.
    bool isValid() const;
    // Registers another font file under a name; false when it cannot be opened.
    bool addFont(const std::string& fontName, const std::string& fontFile);

    bool createTextBitmap(const std::string& text, const std::string& fontName, int size,
                          TextBitmap& out) override;
    std::vector<int> measureText(const std::string& text, const std::string& fontName,
                                 int size) override;

    struct Face;

private:
    Face* faceFor(const std::string& fontName, int size);

    std::mutex m_mutex;
    void* m_library = nullptr;
    std::unique_ptr<Face> m_default;
    std::map<std::string, std::unique_ptr<Face>> m_faces;
};

} // namespace stage
