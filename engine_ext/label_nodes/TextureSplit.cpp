/*
 * Cuts one texture into equal cells and hands them out by key. init creates the texture and puts
 * every cell on the free list; querySplit and revertSplit then move cells between that list and
 * the bound map. The split holds one reference per cell throughout, so a move changes no retain
 * count and the destructor releases each cell once, from whichever container holds it. Binding a
 * cell uploads nothing: filling it is left to the caller.
 */
#include "label_nodes/TextureSplit.h"

#include "label_nodes/PowerOfTwo.h"

#include "stage/base/Assert.h"

namespace stage {

TextureSplit* TextureSplit::create(int width, int height, const Size& cellSize) {
    return createAutoreleased<TextureSplit>(
        [&](TextureSplit* s) { return s->init(width, height, cellSize); });
}

bool TextureSplit::init(int width, int height, const Size& cellSize) {
    STAGE_ASSERT(!m_texture, "TextureSplit initialised twice!");
    STAGE_ASSERT(width > 0 && height > 0 && cellSize.width >= 1 && cellSize.height >= 1,
                 "bad split size!");
    const unsigned int w = static_cast<unsigned int>(nextPowerOfTwo(width));
    const unsigned int h = static_cast<unsigned int>(nextPowerOfTwo(height));
    Texture2D* texture = new Texture2D();
    if (!texture->initWithData(nullptr, kTexture2DPixelFormat_RGBA8888, w, h, Size(w, h))) {
        // m_texture is still null here, so the destructor will not release the texture a second
        // time.
        texture->release();
        return false;
    }
    m_texture = texture;
    m_texture->setHasPremultipliedAlpha(true);
    // After a context loss the texture comes back cleared; the bound cells are uploaded
    // again. The split clears this hook before it goes.
    m_texture->setRestorer([this, w, h](Texture2D* t) {
        if (!t->initWithData(nullptr, kTexture2DPixelFormat_RGBA8888, w, h, Size(w, h)))
            return false;
        // Only bound cells are refilled; free ones stay cleared although they keep their old key.
        reloadTexture(t);
        return true;
    });
    m_cellSize = cellSize;
    // Only whole cells count: a 256-pixel square with 25 by 30 cells gives 10 columns and 8 rows,
    // 80 cells in all, and leaves strips of 6 and 16 pixels unused.
    const int columns = static_cast<int>(w / cellSize.width);
    const int rows = static_cast<int>(h / cellSize.height);
    m_total = columns * rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Rect rect(column * cellSize.width, row * cellSize.height, cellSize.width,
                      cellSize.height);
            TextureSplitElement* cell = TextureSplitElement::create(m_texture, rect);
            cell->retain();
            m_free.push_back(cell);
        }
    }
    return true;
}

TextureSplit::~TextureSplit() {
    for (TextureSplitElement* cell : m_free)
        cell->release();
    for (auto& bound : m_bound)
        bound.second->release();
    if (m_texture) {
        // The hook captures this, and another holder may keep the texture alive longer than the
        // split.
        m_texture->setRestorer(nullptr);
        m_texture->release();
    }
}

TextureSplitElement* TextureSplit::querySplit(uint32_t key) {
    auto it = m_bound.find(key);
    if (it != m_bound.end())
        return it->second;
    if (m_free.empty())
        return nullptr;
    TextureSplitElement* cell = m_free.front();
    m_free.pop_front();
    m_bound[key] = cell;
    return cell;
}

void TextureSplit::revertSplit(uint32_t key) {
    auto it = m_bound.find(key);
    if (it == m_bound.end())
        return;
    m_free.push_front(it->second);
    m_bound.erase(it);
}

bool TextureSplit::hasKey(uint32_t key) const {
    return m_bound.count(key) != 0;
}

void TextureSplit::reloadTexture(Texture2D* texture) {
    (void)texture;
    for (auto& bound : m_bound)
        bound.second->setTextureData(bound.second->getImageFrame());
}

} // namespace stage
