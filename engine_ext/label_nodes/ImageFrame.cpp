/*
 * Pairs a retained image with a glyph index and answers size queries through a bounds-checked
 * record lookup, so an index without a record measures 0 by 0.
 */
#include "label_nodes/ImageFrame.h"

namespace stage {

ImageFrame* ImageFrame::create(Image* image, int index) {
    return createAutoreleased<ImageFrame>([&](ImageFrame* f) {
        assignRetained(f->m_image, image);
        f->m_index = index;
        return image != nullptr;
    });
}

ImageFrame::~ImageFrame() {
    releaseAndClear(m_image);
}

const ImageSubData* ImageFrame::validSubData() const {
    const ImageSubData* records = m_image->getSubData();
    // Guards the pointer step below: with 3 records, indices 0 to 2 pass and 3 gives null.
    if (!records || m_index < 0 || m_index >= m_image->getSubDataCount())
        return nullptr;
    return records + m_index;
}

int ImageFrame::getWidth() const {
    const ImageSubData* d = validSubData();
    return d ? d->width : 0;
}

int ImageFrame::getHeight() const {
    const ImageSubData* d = validSubData();
    return d ? d->height : 0;
}

} // namespace stage
