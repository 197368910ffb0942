/*
 * Copies one glyph out of a frame's image into this cell's rectangle of the shared texture. The
 * frame is kept even when there is nothing to draw, and the recorded size is then zero, which is
 * also the outcome for a null frame. Uploading needs the GL context to be current.
 */
#include "label_nodes/TextureSplitElement.h"

#include <algorithm>
#include <vector>

#include "stage/gl/GLStateCache.h"

namespace stage {

TextureSplitElement* TextureSplitElement::create(Texture2D* texture, const Rect& rect) {
    return createAutoreleased<TextureSplitElement>([&](TextureSplitElement* e) {
        assignRetained(e->m_texture, texture);
        e->m_rect = rect;
        e->m_originSize = rect.size;
        return texture != nullptr;
    });
}

TextureSplitElement::~TextureSplitElement() {
    releaseAndClear(m_frame);
    releaseAndClear(m_texture);
}

void TextureSplitElement::setTextureData(ImageFrame* frame) {
    assignRetained(m_frame, frame);
    const ImageSubData* glyph = frame ? frame->validSubData() : nullptr;
    const Image* image = frame ? frame->getImage() : nullptr;
    int width = 0, height = 0;
    if (glyph && image->hasAlpha() && !image->isEmpty()) {
        // Clipped to the glyph, the cell and what the image has left: a glyph 30 wide at x 100 of
        // a 120-pixel image, in a 25-pixel cell, gives 20.
        width = std::min(
            {glyph->width, static_cast<int>(m_originSize.width), image->getWidth() - glyph->x});
        height = std::min(
            {glyph->height, static_cast<int>(m_originSize.height), image->getHeight() - glyph->y});
        width = std::max(width, 0);
        height = std::max(height, 0);
    }
    m_size = Size(static_cast<float>(width), static_cast<float>(height));
    ++m_uploads;
    if (width == 0 || height == 0)
        return;
    // The upload expects rows back to back, while in the image they lie a full image width apart,
    // so they are packed first.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    const unsigned char* src = image->getData();
    for (int row = 0; row < height; ++row) {
        const size_t from =
            (static_cast<size_t>(glyph->y + row) * image->getWidth() + glyph->x) * 4;
        std::copy_n(src + from, static_cast<size_t>(width) * 4,
                    pixels.begin() + static_cast<size_t>(row) * width * 4);
    }
    GLStateCache::bindTexture2D(m_texture->getName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_rect.origin.x),
                    static_cast<GLint>(m_rect.origin.y), width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels.data());
}

} // namespace stage
