#pragma once
// The process-wide cache of glyph images. A string's missing glyphs are rendered by the
// platform in one call as one image; each glyph is kept as a frame of that image under
// its glyph key, per font. The bytes of the cached images are counted against a limit:
// over it, images nothing else uses are dropped, and when that does not bring the use
// below four fifths of the limit the limit doubles.
#include "label_nodes/ImageArray.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace stage {

class StringImageCache {
public:
    static StringImageCache* shared();

    // codes: zero-terminated UTF-32; a null font name is the empty name. An autoreleased
    // array with one frame per character (repeated characters share their frame).
    ImageArray* addStringImage(const char32_t* codes, const char* fontName, float fontSize);
    // Drops every frame and image that only the cache holds.
    void cleanUnusedImage();

    static size_t getBytesUsed() { return s_bytesUsed; }
    static size_t getLimit() { return s_limit; }
    static void setLimit(size_t bytes) { s_limit = bytes; }
    size_t imageCount() const { return m_images.size(); }

private:
    StringImageCache() = default;
    void enforceLimit();

    std::map<std::string, std::map<uint32_t, ImageFrame*>> m_fonts;
    std::vector<Image*> m_images;
    static size_t s_bytesUsed;
    static size_t s_limit;
};

} // namespace stage
