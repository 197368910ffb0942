/*
 * Keeps quads in client memory and draws them as indexed triangles, split where 16-bit indices run
 * out. Edits move whole quads within m_quads and adjust m_uTotalQuads, the number of leading slots
 * in use; the vector's size is the capacity. m_indices holds six entries per slot and depends on
 * the slot's position alone, so moving quads leaves it valid. Inserting and updating do not grow
 * the storage, so resizeCapacity must come first.
 */
#include "stage/gl/TextureAtlas.h"

#include "stage/base/Assert.h"
#include "stage/gl/DrawStats.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/gl/VertexAttribs.h"
#include "stage/platform/Log.h"

#include <algorithm>

namespace stage {
namespace {
// 16-bit indices reach 65536 vertices: larger draws go out in chunks of this many quads.
constexpr unsigned int kMaxQuadsPerDraw = 65536 / 4;

// The vertex attributes each quad layout feeds.
unsigned int attribFlags(const V3F_C4B_T2F_Quad*) {
    return kVertexAttribFlag_PosColorTex;
}
unsigned int attribFlags(const V3F_C4B_T2F_C4F_Quad*) {
    return kVertexAttribFlag_PosColorTex | kVertexAttribFlag_Offset;
}

} // namespace

TextureAtlas* TextureAtlas::create(const std::string& file, unsigned int capacity) {
    return createAutoreleased<TextureAtlas>(
        [&](TextureAtlas* a) { return a->initWithFile(file, capacity); });
}

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, unsigned int capacity) {
    return createAutoreleased<TextureAtlas>(
        [&](TextureAtlas* a) { return a->initWithTexture(texture, capacity); });
}

ExtendedTextureAtlas* ExtendedTextureAtlas::createWithTexture(Texture2D* texture,
                                                              unsigned int capacity) {
    return createAutoreleased<ExtendedTextureAtlas>(
        [&](ExtendedTextureAtlas* a) { return a->initWithTexture(texture, capacity); });
}

template <typename Quad> QuadAtlas<Quad>::~QuadAtlas() {
    releaseAndClear(m_pTexture);
}

template <typename Quad>
bool QuadAtlas<Quad>::initWithFile(const std::string& file, unsigned int capacity) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(file);
    if (!texture) {
        logPrint(LOG_ERROR, "TextureAtlas", "no texture from \"%s\"", file.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

template <typename Quad>
bool QuadAtlas<Quad>::initWithTexture(Texture2D* texture, unsigned int capacity) {
    setTexture(texture);
    m_uTotalQuads = 0;
    // Clearing makes the old capacity 0, so a second init with the same capacity still resets the
    // quads and rebuilds the indices instead of returning early.
    m_quads.clear();
    m_indices.clear();
    return resizeCapacity(capacity);
}

template <typename Quad> void QuadAtlas<Quad>::setTexture(Texture2D* texture) {
    assignRetained(m_pTexture, texture);
}

template <typename Quad> void QuadAtlas<Quad>::setupIndices(unsigned int from) {
    // Quad i uses vertices 4i..4i+3 (upper-left, lower-left, upper-right, lower-right)
    // as the triangles (0, 1, 2) and (3, 2, 1); indices restart in every draw chunk.
    const unsigned int capacity = getCapacity();
    m_indices.resize(static_cast<size_t>(capacity) * 6);
    for (unsigned int i = from; i < capacity; ++i) {
        // Quad 2 gets 8, 9, 10, 11, 10, 9. Quad 16383 starts at 65532 and ends at 65535, the
        // largest GLushort; quad 16384 starts again at 0.
        const GLushort base = static_cast<GLushort>((i % kMaxQuadsPerDraw) * 4);
        GLushort* idx = &m_indices[static_cast<size_t>(i) * 6];
        idx[0] = base;
        idx[1] = static_cast<GLushort>(base + 1);
        idx[2] = static_cast<GLushort>(base + 2);
        idx[3] = static_cast<GLushort>(base + 3);
        idx[4] = static_cast<GLushort>(base + 2);
        idx[5] = static_cast<GLushort>(base + 1);
    }
}

template <typename Quad> bool QuadAtlas<Quad>::resizeCapacity(unsigned int capacity) {
    const unsigned int old = getCapacity();
    if (capacity == old)
        return true;
    // Growing from 4 to 10 keeps the first 4 quads and writes indices for slots 4 to 9; shrinking
    // writes none and trims both arrays. The storage may move, so pointers from getQuads() must be
    // fetched again.
    m_quads.resize(capacity);
    m_uTotalQuads = std::min(m_uTotalQuads, capacity);
    setupIndices(std::min(old, capacity));
    return true;
}

template <typename Quad> void QuadAtlas<Quad>::updateQuad(const Quad& quad, unsigned int index) {
    STAGE_ASSERT(index < getCapacity(), "updateQuadWithTexture: Invalid index");
    // With 3 quads in use, writing index 5 raises the total to 6, and slots 3 and 4 then count as
    // used with whatever they hold.
    m_uTotalQuads = std::max(index + 1, m_uTotalQuads);
    m_quads[index] = quad;
}

template <typename Quad> void QuadAtlas<Quad>::insertQuad(const Quad& quad, unsigned int index) {
    insertQuads(&quad, index, 1);
}

template <typename Quad>
void QuadAtlas<Quad>::insertQuads(const Quad* quads, unsigned int index, unsigned int amount) {
    STAGE_ASSERT(index <= m_uTotalQuads, "insertQuads: Invalid index");
    STAGE_ASSERT(m_uTotalQuads + amount <= getCapacity(), "insertQuads: capacity exceeded");
    auto at = m_quads.begin() + index;
    // Moved from the back because the ranges may overlap. With 5 quads, inserting 2 at index 2
    // shifts quads 2 to 4 up to 4 to 6 and gives a total of 7. The source must not lie in the
    // shifted part, as it is read afterwards.
    std::move_backward(at, m_quads.begin() + m_uTotalQuads,
                       m_quads.begin() + m_uTotalQuads + amount);
    std::copy(quads, quads + amount, at);
    m_uTotalQuads += amount;
}

template <typename Quad>
void QuadAtlas<Quad>::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex) {
    STAGE_ASSERT(oldIndex < m_uTotalQuads && newIndex < m_uTotalQuads,
                 "insertQuadFromIndex: Invalid index");
    if (oldIndex == newIndex)
        return;
    // For A B C D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
    auto first = m_quads.begin();
    if (oldIndex < newIndex)
        std::rotate(first + oldIndex, first + oldIndex + 1, first + newIndex + 1);
    else
        std::rotate(first + newIndex, first + oldIndex, first + oldIndex + 1);
}

template <typename Quad> void QuadAtlas<Quad>::removeQuadAtIndex(unsigned int index) {
    removeQuadsAtIndex(index, 1);
}

template <typename Quad>
void QuadAtlas<Quad>::removeQuadsAtIndex(unsigned int index, unsigned int amount) {
    STAGE_ASSERT(index + amount <= m_uTotalQuads,
                 "removeQuadsAtIndex: index + amount out of bounds");
    // With 5 quads, removing 2 at index 1 moves quads 3 and 4 to 1 and 2. Slots after the new
    // total stay allocated, so the capacity does not change.
    std::move(m_quads.begin() + index + amount, m_quads.begin() + m_uTotalQuads,
              m_quads.begin() + index);
    m_uTotalQuads -= amount;
}

template <typename Quad> void QuadAtlas<Quad>::increaseTotalQuadsWith(unsigned int amount) {
    STAGE_ASSERT(m_uTotalQuads + amount <= getCapacity(),
                 "increaseTotalQuadsWith: capacity exceeded");
    m_uTotalQuads += amount;
}

template <typename Quad>
void QuadAtlas<Quad>::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount) {
    STAGE_ASSERT(index + amount <= getCapacity(), "fillWithEmptyQuadsFromIndex: out of bounds");
    std::fill(m_quads.begin() + index, m_quads.begin() + index + amount, Quad());
    m_uTotalQuads = std::max(m_uTotalQuads, index + amount);
}

template <typename Quad> void QuadAtlas<Quad>::drawQuads() {
    drawNumberOfQuads(m_uTotalQuads, 0);
}

template <typename Quad> void QuadAtlas<Quad>::drawNumberOfQuads(unsigned int n) {
    drawNumberOfQuads(n, 0);
}

template <typename Quad>
void QuadAtlas<Quad>::drawNumberOfQuads(unsigned int n, unsigned int start) {
    if (start >= getCapacity())
        return;
    // The limit is the capacity, not the total, so a caller can draw quads it wrote without
    // counting them. The check above keeps the subtraction from wrapping.
    n = std::min(n, getCapacity() - start);
    if (n == 0)
        return;
    if (m_pTexture)
        GLStateCache::bindTexture2D(m_pTexture->getName());
    GLStateCache::enableVertexAttribs(attribFlags(m_quads.data()));
    for (unsigned int done = 0; done < n;) {
        const unsigned int first = start + done;
        // A chunk never crosses a multiple of kMaxQuadsPerDraw, where indices restart.
        const unsigned int count = std::min(n - done, kMaxQuadsPerDraw - first % kMaxQuadsPerDraw);
        // Indices count from the chunk's first quad, so the vertex pointers must too. Drawing 1000
        // quads from 16000 sends 384 with the pointers at quad 0, then 616 with them at quad
        // 16384.
        setVertexAttribPointers(&m_quads[first - first % kMaxQuadsPerDraw].tl);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                       &m_indices[static_cast<size_t>(first) * 6]);
        addDrawCalls(1);
        done += count;
    }
    STAGE_CHECK_GL_ERROR();
}

// The template bodies are in this .cpp, so each layout used elsewhere needs an instantiation here.
// A new layout also needs its own attribFlags overload.
template class QuadAtlas<V3F_C4B_T2F_Quad>;
template class QuadAtlas<V3F_C4B_T2F_C4F_Quad>;

} // namespace stage
