/*
 * Connects labels to the shared string image cache: each request for a string's glyph images is
 * answered with the array the cache builds for it.
 */
#include "label_nodes/LabelStringProvider.h"

#include "label_nodes/StringImageCache.h"

namespace stage {

void installLabelStringProvider() {
    LabelStringDelegate::setProvider([](const std::u32string& codes, const std::string& fontName,
                                        float fontSize) -> LabelStringDelegate* {
        return StringImageCache::shared()->addStringImage(codes.c_str(), fontName.c_str(),
                                                          fontSize);
    });
}

} // namespace stage
