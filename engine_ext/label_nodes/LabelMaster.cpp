/*
 * Shares one glyph texture and one quad atlas among many labels. A client first calls addChar to
 * get a cell and a counted use, then appendAtlas to reserve slots, then updateAtlas to write
 * vertices into them. It ends with delChar and removeAtlas for the same glyphs and slots. The
 * glyph code ties the cell in the split to its entry in m_chars, while the slots are known only to
 * the client and the bitmap.
 */
#include "label_nodes/LabelMaster.h"

#include <algorithm>

#include "stage/base/Assert.h"

namespace stage {

namespace {
// A hidden quad: every byte zero (colours included, which a default vertex makes white).
V3F_C4B_T2F_Quad zeroQuad() {
    V3F_C4B_T2F_Quad quad;
    for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
        v->colors = Color4B(0, 0, 0, 0);
    return quad;
}
} // namespace

LabelMaster* LabelMaster::create(int width, int height, const Size& cellSize) {
    return createAutoreleased<LabelMaster>(
        [&](LabelMaster* m) { return m->initWithDimension(width, height, cellSize); });
}

bool LabelMaster::initWithDimension(int width, int height, const Size& cellSize) {
    TextureSplit* split = TextureSplit::create(width, height, cellSize);
    if (!split)
        return false;
    assignRetained(m_split, split);
    // Starts with four slots per cell, rounded up to a multiple of 32: 100 cells need 400 slots
    // and get 416.
    m_capacity = (m_split->getTotal() * 4 + 31) & ~31;
    m_bitmap.init(m_capacity);
    assignRetained(m_atlas, TextureAtlas::createWithTexture(m_split->getTexture(), m_capacity));
    return m_atlas != nullptr;
}

LabelMaster::~LabelMaster() {
    releaseAndClear(m_atlas);
    releaseAndClear(m_split);
}

// The key is the code alone, without font or size, so one master suits glyphs of a single font and
// size. Frames without a record share key 0.
uint32_t LabelMaster::keyOf(ImageFrame* frame) {
    const ImageSubData* glyph = frame->validSubData();
    return glyph ? static_cast<uint32_t>(glyph->code) : 0u;
}

// An entry stays in the map after its last use is dropped, so a non-null result does not prove
// that the glyph still holds a cell; hasChar asks the split instead.
const LabelCharInfo* LabelMaster::charInfo(ImageFrame* frame) const {
    auto it = m_chars.find(keyOf(frame));
    return it == m_chars.end() ? nullptr : &it->second;
}

void LabelMaster::draw() {
    m_atlas->drawQuads();
}

bool LabelMaster::addChar(ImageFrame* frame) {
    const uint32_t key = keyOf(frame);
    TextureSplitElement* cell = m_split->querySplit(key);
    if (!cell)
        return false;
    // A cell that already carries this key has the right pixels, so the upload is skipped.
    if (!cell->hasKey() || cell->getKey() != key) {
        cell->setTextureData(frame);
        cell->setKey(key);
    }
    // The first use creates the entry with count 0. The coordinates are written on each use,
    // because a glyph that gave its cell back may return in a different one.
    LabelCharInfo& info = m_chars[key];
    const float tw = static_cast<float>(m_split->getTexture()->getPixelsWide());
    const float th = static_cast<float>(m_split->getTexture()->getPixelsHigh());
    const Rect& rect = cell->getRect();
    info.size = cell->getSize();
    // Texture coordinates are fractions of the whole texture: on one 512 wide, a cell at x 64 with
    // a glyph 32 wide spans 0.125 to 0.1875.
    info.uL = rect.origin.x / tw;
    info.uR = (rect.origin.x + info.size.width) / tw;
    info.vT = rect.origin.y / th;
    info.vB = (rect.origin.y + info.size.height) / th;
    ++info.count;
    return true;
}

bool LabelMaster::delChar(ImageFrame* frame) {
    const uint32_t key = keyOf(frame);
    if (!m_split->hasKey(key))
        return false;
    // With two uses the first call leaves 1 and keeps the cell; the second reaches 0 and gives it
    // back.
    if (--m_chars[key].count <= 0)
        m_split->revertSplit(key);
    return true;
}

bool LabelMaster::hasChar(ImageFrame* frame) const {
    return m_split->hasKey(keyOf(frame));
}

void LabelMaster::appendAtlas(ImageFrame* /*frame*/, int count, int* indices) {
    for (int i = 0; i < count; ++i) {
        int slot = m_bitmap.matchBit();
        if (slot < 0) {
            m_capacity *= 2;
            m_atlas->resizeCapacity(static_cast<unsigned int>(m_capacity));
            m_bitmap.init(m_capacity);
            slot = m_bitmap.matchBit();
        }
        STAGE_ASSERT(slot >= 0, "index not available");
        m_bitmap.useBit(slot);
        indices[i] = slot;
    }
    // Quads are drawn in slot order, so ascending slots keep copy i beneath copy i + 1 of the same
    // glyph: 9, 4, 7 would become 4, 7, 9.
    std::sort(indices, indices + count);
}

void LabelMaster::updateAtlas(ImageFrame* frame, int count, const int* indices, bool visible,
                              const Color4B* colours, const Point* offsets, const Point& position,
                              const AffineTransform& transform, float scale) {
    const V3F_C4B_T2F_Quad hidden = zeroQuad();
    // A hidden or unknown glyph has no info, and its slots are then overwritten with empty quads
    // so that old vertices do not stay on screen.
    const LabelCharInfo* info = visible ? charInfo(frame) : nullptr;
    for (int i = 0; i < count; ++i) {
        if (!info) {
            m_atlas->updateQuad(hidden, static_cast<unsigned int>(indices[i]));
            continue;
        }
        // The glyph size is in texture pixels and the position in points: 30 pixels at scale 2
        // make a quad 15 wide.
        const float w = info->size.width / scale;
        const float h = info->size.height / scale;
        const Point corners[4] = {Point(position.x, position.y), Point(position.x + w, position.y),
                                  Point(position.x, position.y + h),
                                  Point(position.x + w, position.y + h)};
        V3F_C4B_T2F* vertices[4];
        V3F_C4B_T2F_Quad quad;
        vertices[0] = &quad.bl;
        vertices[1] = &quad.br;
        vertices[2] = &quad.tl;
        vertices[3] = &quad.tr;
        // Vertex y grows upwards and texture v downwards, so the bottom corners take vB and the
        // top ones vT.
        const Tex2F uv[4] = {
            {info->uL, info->vB}, {info->uR, info->vB}, {info->uL, info->vT}, {info->uR, info->vT}};
        for (int v = 0; v < 4; ++v) {
            // The copy's offset is added before the transform, so outlines and shadows rotate and
            // scale with the label.
            const Point p =
                transform.apply(Point(corners[v].x + offsets[i].x, corners[v].y + offsets[i].y));
            vertices[v]->vertices.x = p.x;
            vertices[v]->vertices.y = p.y;
            vertices[v]->vertices.z = 0;
            vertices[v]->colors = colours[i];
            vertices[v]->texCoords = uv[v];
        }
        m_atlas->updateQuad(quad, static_cast<unsigned int>(indices[i]));
    }
}

// The vertices already went through the label's transform, so delta is in the parent's space.
// Empty quads may be shifted too: their corners move together and still cover no area.
void LabelMaster::updateAtlasOffset(int count, const int* indices, const Point& delta) {
    V3F_C4B_T2F_Quad* quads = m_atlas->getQuads();
    for (int i = 0; i < count; ++i) {
        STAGE_ASSERT(indices[i] >= 0 && indices[i] < static_cast<int>(m_atlas->getTotalQuads()),
                     "index out of range!");
        V3F_C4B_T2F_Quad& q = quads[indices[i]];
        for (V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
            v->vertices.x += delta.x;
            v->vertices.y += delta.y;
        }
    }
}

void LabelMaster::removeAtlas(int count, const int* indices) {
    const V3F_C4B_T2F_Quad hidden = zeroQuad();
    for (int i = 0; i < count; ++i) {
        m_bitmap.cancelBit(indices[i]);
        // Drawing does not consult the bitmap, so a freed slot must be blanked or its last glyph
        // would remain visible.
        m_atlas->updateQuad(hidden, static_cast<unsigned int>(indices[i]));
    }
}

} // namespace stage
