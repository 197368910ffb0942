#pragma once
// The glyph frames of a string, one per character; the string delegate from which a
// TrueType label builds its texture or a label batch its quads.
#include "label_nodes/ImageFrame.h"
#include "stage/base/Array.h"
#include "stage/scene/LabelStringDelegate.h"

namespace stage {

class ImageArray : public Array, public LabelStringDelegate {
public:
    static ImageArray* create();

    ImageFrame* frameAt(unsigned int index) const {
        return static_cast<ImageFrame*>(objectAtIndex(index));
    }
    // width: the sum of the frame widths; ascent: the largest baseline distance of the
    // frames' images; descent: the largest distance below it.
    void getImageMatrics(float& width, float& ascent, float& descent) const override;
    unsigned int getGlyphCount() const override { return count(); }
    LabelGlyphImage getGlyphImage(unsigned int index) const override;
    Ref* getDelegateObject() override { return this; }
};

} // namespace stage
