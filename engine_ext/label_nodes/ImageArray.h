#pragma once
// The glyph frames of a string, one per character.
#include "label_nodes/ImageFrame.h"
#include "stage/base/Array.h"

namespace stage {

class ImageArray : public Array {
public:
    static ImageArray* create();

    ImageFrame* frameAt(unsigned int index) const {
        return static_cast<ImageFrame*>(objectAtIndex(index));
    }
    // width: the sum of the frame widths; ascent: the largest baseline distance of the
    // frames' images; descent: the largest distance below it.
    void getImageMatrics(float& width, float& ascent, float& descent) const;
};

} // namespace stage
