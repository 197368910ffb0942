/*
 * Looks up glyph widths without inserting missing codes, and keeps the line height as a running
 * maximum that never shrinks.
 */
#include "label_nodes/FontEntry.h"

namespace stage {

FontEntry* FontEntry::create() {
    return createAutoreleased<FontEntry>([](FontEntry*) { return true; });
}

int FontEntry::getWidth(uint32_t code) const {
    auto it = m_widths.find(code);
    return it == m_widths.end() ? 0 : it->second;
}

void FontEntry::raiseHeight(float height) {
    if (height > m_height)
        m_height = height;
}

} // namespace stage
