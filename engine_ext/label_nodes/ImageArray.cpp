#include "label_nodes/ImageArray.h"

#include <algorithm>

namespace stage {

ImageArray* ImageArray::create() {
    return createAutoreleased<ImageArray>([](ImageArray*) { return true; });
}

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

} // namespace stage
