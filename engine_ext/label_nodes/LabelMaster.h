#pragma once
// The glyph atlas of a batch of labels: glyph cells on one texture, a char info per
// glyph counting its uses, and one atlas of quads whose slots come from a two-level
// slot map. Capacity only grows: when every slot is taken it doubles.
#include "label_nodes/TextureSplit.h"
#include "memory/Bitmap.h"
#include "stage/base/AffineTransform.h"
#include "stage/gl/TextureAtlas.h"

#include <map>

namespace stage {

struct LabelCharInfo {
    int count = 0;
    Size size;
    float uL = 0, uR = 0, vT = 0, vB = 0;
};

class LabelMaster : public Ref {
public:
    static LabelMaster* create(int width, int height, const Size& cellSize);
    bool initWithDimension(int width, int height, const Size& cellSize);
    ~LabelMaster() override;

    virtual void draw();
    // Takes a cell for the frame's glyph (uploading it unless the cell already holds it);
    // false when no cell is free.
    virtual bool addChar(ImageFrame* frame);
    // Drops one use of the glyph; its cell is given back with the last one.
    virtual bool delChar(ImageFrame* frame);
    virtual bool hasChar(ImageFrame* frame) const;
    // Reserves count quad slots into indices (ascending).
    virtual void appendAtlas(ImageFrame* frame, int count, int* indices);
    // Writes the glyph's quads at position (zero quads when not visible).
    virtual void updateAtlas(ImageFrame* frame, int count, const int* indices, bool visible,
                             const Color4B* colours, const Point* offsets, const Point& position,
                             const AffineTransform& transform, float scale);
    // Shifts the listed quads by delta (a label moved without re-layout).
    virtual void updateAtlasOffset(int count, const int* indices, const Point& delta);
    virtual void removeAtlas(int count, const int* indices);

    TextureSplit* getSplit() const { return m_split; }
    TextureAtlas* getAtlas() const { return m_atlas; }
    const Bitmap& getBitmap() const { return m_bitmap; }
    int getCapacity() const { return m_capacity; }
    const LabelCharInfo* charInfo(ImageFrame* frame) const;

private:
    static uint32_t keyOf(ImageFrame* frame);

    TextureSplit* m_split = nullptr;
    std::map<uint32_t, LabelCharInfo> m_chars;
    TextureAtlas* m_atlas = nullptr;
    Bitmap m_bitmap;
    int m_capacity = 0;
};

} // namespace stage
