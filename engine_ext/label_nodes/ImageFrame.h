#pragma once
// One glyph of a rendered run: the run's image (retained) and the glyph's index in it.
#include "stage/base/Ref.h"
#include "stage/io/Image.h"

namespace stage {

class ImageFrame : public Ref {
public:
    static ImageFrame* create(Image* image, int index);
    ~ImageFrame() override;

    Image* getImage() const { return m_image; }
    int getIndex() const { return m_index; }
    // The glyph's record, or null when the image has none for this index.
    const ImageSubData* validSubData() const;
    int getWidth() const;
    int getHeight() const;

private:
    Image* m_image = nullptr;
    int m_index = 0;
};

} // namespace stage
