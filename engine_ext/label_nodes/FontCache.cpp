/*
 * Answers text measurements from stored widths and sends the platform renderer only the characters
 * still missing. Both measureText and measureResult fill the same entry per font and size, so
 * either one spares later calls.
 */
#include "label_nodes/FontCache.h"

#include <vector>

#include "stage/io/Utf8.h"
#include "stage/platform/TextRenderer.h"

namespace stage {

FontCache* FontCache::sharedCache() {
    static FontCache* cache = new FontCache();
    return cache;
}

FontEntry* FontCache::getFontEntry(const char* fontName, int size) {
    // A reference into the map, so the assignment below stores the new entry; its retain is the
    // cache's own hold on it.
    FontEntry*& entry = m_fonts[std::string(fontName ? fontName : "") + "__"][size];
    if (!entry) {
        entry = FontEntry::create();
        entry->retain();
    }
    return entry;
}

Size FontCache::measureText(const char32_t* codes, const char* fontName, int size, int* widths) {
    FontEntry* entry = getFontEntry(fontName, size);
    float total = 0;
    std::u32string unknown;
    std::vector<size_t> unknownAt;
    for (size_t i = 0; codes && codes[i]; ++i) {
        // An unknown code has to count as 0 here, because its measured width is added to the total
        // later.
        widths[i] = entry->getWidth(codes[i]);
        total += widths[i];
        if (!entry->hasWidth(codes[i])) {
            unknown.push_back(codes[i]);
            unknownAt.push_back(i);
        }
    }
    TextRenderer* renderer = TextRenderer::shared();
    // A missing line height alone also triggers the call, then with no characters to measure.
    if ((!unknown.empty() || entry->getHeight() == 0) && renderer) {
        // Width, height, then one width per character; a short answer leaves the rest at 0.
        const std::vector<int> measured =
            renderer->measureText(utf32ToUtf8(unknown), fontName ? fontName : "", size);
        if (measured.size() >= 2)
            entry->raiseHeight(static_cast<float>(measured[1]));
        for (size_t k = 0; k < unknownAt.size() && k + 2 < measured.size(); ++k) {
            const int width = measured[k + 2];
            widths[unknownAt[k]] = width;
            // A character that occurs twice is listed twice; both places get a width, but it is
            // stored once.
            if (!entry->hasWidth(unknown[k]))
                entry->setWidth(unknown[k], width);
            total += width;
        }
    }
    return Size(total, entry->getHeight());
}

void FontCache::measureResult(const char32_t* codes, const char* fontName, int size,
                              const int* widths, float height) {
    FontEntry* entry = getFontEntry(fontName, size);
    entry->raiseHeight(height);
    // Unlike measureText, this replaces widths already stored.
    for (size_t i = 0; codes && codes[i]; ++i)
        entry->setWidth(codes[i], widths[i]);
}

} // namespace stage
