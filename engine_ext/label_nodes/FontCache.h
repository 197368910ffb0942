#pragma once
// Character widths per font and size, so that text is measured without the platform
// once its characters have been seen (measured, or rendered by the glyph image cache).
#include "label_nodes/FontEntry.h"
#include "stage/base/Geometry.h"

#include <map>
#include <string>

namespace stage {

class FontCache {
public:
    static FontCache* sharedCache();

    FontEntry* getFontEntry(const char* fontName, int size);
    // codes: zero-terminated UTF-32; widths receives one width per code. Asks the
    // platform only for the codes it does not know (or when no line height is known
    // yet). Returns (total width, line height).
    Size measureText(const char32_t* codes, const char* fontName, int size, int* widths);
    // What a rendering reported: the line height and every code's width.
    void measureResult(const char32_t* codes, const char* fontName, int size, const int* widths,
                       float height);

private:
    FontCache() = default;
    std::map<std::string, std::map<int, FontEntry*>> m_fonts;
};

} // namespace stage
