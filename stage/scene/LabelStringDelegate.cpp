/*
 * Holds one process-wide function pointer that supplies labels with glyph images; while it is null
 * provide returns null, and a later setProvider replaces the earlier one.
 */
#include "stage/scene/LabelStringDelegate.h"

namespace stage {

namespace {
LabelStringDelegate::Provider s_provider = nullptr;
} // namespace

void LabelStringDelegate::setProvider(Provider provider) {
    s_provider = provider;
}

bool LabelStringDelegate::hasProvider() {
    return s_provider != nullptr;
}

LabelStringDelegate* LabelStringDelegate::provide(const std::u32string& codes,
                                                  const std::string& fontName, float fontSize) {
    return s_provider ? s_provider(codes, fontName, fontSize) : nullptr;
}

} // namespace stage
