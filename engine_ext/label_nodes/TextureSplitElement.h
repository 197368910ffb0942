#pragma once
// One cell of a glyph texture: where it sits, the glyph last uploaded into it and the
// frame it came from (kept so that the cell can be uploaded again after a context loss).
#include "label_nodes/ImageFrame.h"
#include "stage/base/Geometry.h"
#include "stage/gl/Texture2D.h"

#include <cstdint>

namespace stage {

class TextureSplitElement : public Ref {
public:
    static TextureSplitElement* create(Texture2D* texture, const Rect& rect);
    ~TextureSplitElement() override;

    // Copies the frame's glyph into the cell (clipped to the cell size) and keeps the frame.
    void setTextureData(ImageFrame* frame);
    const Rect& getRect() const { return m_rect; }
    const Size& getOriginSize() const { return m_originSize; }
    // The size of the glyph last copied in.
    const Size& getSize() const { return m_size; }
    ImageFrame* getImageFrame() const { return m_frame; }
    bool hasKey() const { return m_hasKey; }
    uint32_t getKey() const { return m_key; }
    void setKey(uint32_t key) {
        m_key = key;
        m_hasKey = true;
    }
    // How many times pixels were copied in (a reused cell copies nothing).
    unsigned int uploadCount() const { return m_uploads; }

private:
    Texture2D* m_texture = nullptr;
    Rect m_rect;
    Size m_originSize;
    Size m_size;
    uint32_t m_key = 0;
    bool m_hasKey = false;
    ImageFrame* m_frame = nullptr;
    unsigned int m_uploads = 0;
};

} // namespace stage
