#pragma once
// The glyph cell textures shared by every label of one font and size: a process-wide
// dictionary from "__" + font name to the font's splits by size. A split is allocated once
// for its font and size and lives for the whole process. GL thread.
#include "label_nodes/TextureSplit.h"

#include <map>
#include <string>

namespace stage {

class SharedSplits {
public:
    // Allocates the split for (font, size) with room for about count glyphs; a second
    // allocation for the same pair is an assertion. Null when the texture cannot be made.
    static TextureSplit* allocSharedTexture(float fontSize, const std::string& fontName, int count);
    // The split of (font, size), or null.
    static TextureSplit* getSharedSplit(float fontSize, const std::string& fontName);
    // The font's splits in ascending size.
    static const std::map<float, TextureSplit*>* splitsOf(const std::string& fontName);
};

} // namespace stage
