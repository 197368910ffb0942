/*
 * Turns the frames of a string into line metrics and into per-glyph pictures, reading both from
 * the images and records that the frames refer to.
 */
#include "label_nodes/ImageArray.h"

#include <algorithm>

namespace stage {

ImageArray* ImageArray::create() {
    return createAutoreleased<ImageArray>([](ImageArray*) { return true; });
}

// Ascent and descent are maxima taken separately, so their sum can exceed the tallest frame:
// heights 20 and 18 with alignments 16 and 10 give 16 and 8, a line of 24.
void ImageArray::getImageMatrics(float& width, float& ascent, float& descent) const {
    width = ascent = descent = 0;
    for (unsigned int i = 0; i < count(); ++i) {
        const ImageFrame* frame = frameAt(i);
        const int align = frame->getImage()->getFontAlign();
        width += frame->getWidth();
        ascent = std::max(ascent, static_cast<float>(align));
        descent = std::max(descent, static_cast<float>(frame->getHeight() - align));
    }
}

LabelGlyphImage ImageArray::getGlyphImage(unsigned int index) const {
    LabelGlyphImage glyph;
    const ImageFrame* frame = frameAt(index);
    const Image* image = frame->getImage();
    const ImageSubData* record = frame->validSubData();
    if (!record)
        return glyph;
    glyph.x = record->x;
    glyph.y = record->y;
    glyph.width = record->width;
    glyph.height = record->height;
    glyph.fontAlign = image->getFontAlign();
    // Without alpha or content the glyph keeps its rectangle and alignment, but its pixel fields
    // stay at their defaults.
    if (image->hasAlpha() && !image->isEmpty()) {
        glyph.pixels = image->getData();
        glyph.imageWidth = image->getWidth();
        glyph.imageHeight = image->getHeight();
    }
    return glyph;
}

} // namespace stage
