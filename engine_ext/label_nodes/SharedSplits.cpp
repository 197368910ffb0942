#include "label_nodes/SharedSplits.h"

#include "label_nodes/PowerOfTwo.h"

#include <cmath>

#include "stage/base/Assert.h"
#include "stage/base/SaturatedCast.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"

namespace stage {

namespace {
// No GL this system runs on takes a larger texture.
constexpr long long kLargestSide = 16384;

// Held for the whole process: the splits are retained and never given back.
std::map<std::string, std::map<float, TextureSplit*>>& table() {
    static std::map<std::string, std::map<float, TextureSplit*>> s_table;
    return s_table;
}

std::string keyOf(const std::string& fontName) {
    return "__" + fontName;
}
} // namespace

TextureSplit* SharedSplits::allocSharedTexture(float fontSize, const std::string& fontName,
                                               int count) {
    // A NaN key would break the size order of the font's table.
    if (!std::isfinite(fontSize)) {
        logPrint(LOG_ERROR, "SharedSplits", "%s: no glyph texture for size %g", fontName.c_str(),
                 fontSize);
        return nullptr;
    }
    std::map<float, TextureSplit*>& sizes = table()[keyOf(fontName)];
    STAGE_ASSERT(sizes.find(fontSize) == sizes.end(), "allocation just allowed once!");
    const Director* director = Director::sharedDirector();
    const int cellHeight = saturatedInteger<int>(director->getScaledFontSize(fontSize + 4));
    const int cellWidth = saturatedInteger<int>(director->getScaledFontSize(fontSize + 1));
    if (cellWidth < 1 || cellHeight < 1 || count < 0)
        return nullptr;
    const long long n = static_cast<long long>(count) * cellWidth / cellHeight + 1;
    long long side = nextPowerOfTwo(
        static_cast<long long>(std::ceil(std::sqrt(static_cast<double>(n)))) * cellWidth);
    // Cells taller than wide can leave the square short of the glyphs asked for (or
    // without a single row): it grows until they fit.
    const long long wanted = count > 0 ? count : 1;
    while (side <= kLargestSide && (side / cellWidth) * (side / cellHeight) < wanted)
        side *= 2;
    if (side > kLargestSide) {
        logPrint(LOG_ERROR, "SharedSplits", "%s %g: %d glyphs need a texture over %lld pixels",
                 fontName.c_str(), fontSize, count, kLargestSide);
        return nullptr;
    }
    TextureSplit* split = TextureSplit::create(static_cast<int>(side), static_cast<int>(side),
                                               Size(cellWidth, cellHeight));
    if (!split)
        return nullptr;
    split->retain();
    sizes[fontSize] = split;
    return split;
}

TextureSplit* SharedSplits::getSharedSplit(float fontSize, const std::string& fontName) {
    if (std::isnan(fontSize))
        return nullptr;
    const auto font = table().find(keyOf(fontName));
    if (font == table().end())
        return nullptr;
    const auto split = font->second.find(fontSize);
    return split == font->second.end() ? nullptr : split->second;
}

const std::map<float, TextureSplit*>* SharedSplits::splitsOf(const std::string& fontName) {
    const auto font = table().find(keyOf(fontName));
    return font == table().end() ? nullptr : &font->second;
}

} // namespace stage
