/*
 * Holds one process-wide renderer pointer, null until setShared stores one; the atomic makes
 * swapping it lock-free for readers.
 */
#include "stage/platform/TextRenderer.h"

#include <atomic>

namespace stage {
namespace {
std::atomic<TextRenderer*> s_shared{nullptr};
} // namespace

TextRenderer* TextRenderer::shared() {
    return s_shared.load();
}

void TextRenderer::setShared(TextRenderer* renderer) {
    s_shared.store(renderer);
}

} // namespace stage
