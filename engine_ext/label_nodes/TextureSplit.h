#pragma once
// A texture cut into equal cells, one glyph per cell. Cells move between a free list
// (the head is taken first, a returned cell goes back to the head) and a key → cell
// dictionary. A returned cell keeps its pixels and its key, so taking it back for the
// same glyph needs no upload.
#include "label_nodes/TextureSplitElement.h"

#include <cstdint>
#include <deque>
#include <map>

namespace stage {

class TextureSplit : public Ref {
public:
    static TextureSplit* create(int width, int height, const Size& cellSize);
    bool init(int width, int height, const Size& cellSize);
    ~TextureSplit() override;

    // The cell bound to key, else the first free cell bound to it now; null when none is free.
    virtual TextureSplitElement* querySplit(uint32_t key);
    // Unbinds key; its cell goes to the head of the free list.
    virtual void revertSplit(uint32_t key);
    virtual bool hasKey(uint32_t key) const;
    virtual Texture2D* getTexture() const { return m_texture; }
    virtual int getTotal() const { return m_total; }
    // Uploads every bound cell again from its frame (after the texture was rebuilt).
    virtual void reloadTexture(Texture2D* texture);

    const Size& getCellSize() const { return m_cellSize; }
    size_t freeCount() const { return m_free.size(); }

private:
    Texture2D* m_texture = nullptr;
    Size m_cellSize;
    int m_total = 0;
    std::deque<TextureSplitElement*> m_free;
    std::map<uint32_t, TextureSplitElement*> m_bound;
};

} // namespace stage
