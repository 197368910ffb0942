/*
 * Acts as the root of a display list and as the renderer that collects its quads. Reading a quad
 * or the count first brings the list up to date, and a clean tree costs nothing.
 */
#include "swf_support/SWFFrameSequence.h"

#include "stage/base/Assert.h"
#include "stage/gl/Texture2D.h"

namespace stage {

SWFFrameSequence* SWFFrameSequence::create() {
    SWFFrameSequence* sequence = new SWFFrameSequence();
    sequence->autorelease();
    return sequence;
}

SWFFrameSequence::~SWFFrameSequence() {
    releaseAndClear(m_pTexture);
}

void SWFFrameSequence::setTexture(Texture2D* texture) {
    assignRetained(m_pTexture, texture);
}

void SWFFrameSequence::setContentSize(const Size& size) {
    m_contentSize = size;
    SWFItemTransform flip;
    // Maps y to height - y, turning the file's downward axis upward: with height 100, 0 becomes
    // 100 and 100 becomes 0.
    flip.setTransform(SWFMatrix{1, 0, 0, -1, 0, size.height});
    setMatrix(flip, SWF_MATRIX_MATRIX);
}

SWFFrameContain* SWFFrameSequence::findChildByName(const std::string& name) {
    if (name.empty())
        return nullptr;
    // The cast holds because the matcher accepts only containers.
    return static_cast<SWFFrameContain*>(findChild(
        [&name](SWFFrameItem* item) {
            return dynamic_cast<SWFFrameContain*>(item) && item->getName() == name;
        },
        true));
}

void SWFFrameSequence::updateTransform() {
    if (!m_bDirty)
        return;
    // Old blocks are kept for addQuad to reuse, so a rebuild allocates only when it needs more
    // quads than before.
    for (QuadBlock& quad : m_activeQuads)
        m_spareQuads.push_back(std::move(quad));
    m_activeQuads.clear();
    SWFFrameContain::updateTransform(SWFItemTransform(), this);
    ++m_uRebuilds;
}

V3F_C4B_T2F_C4F_Quad* SWFFrameSequence::addQuad() {
    if (m_spareQuads.empty()) {
        m_activeQuads.push_back(std::make_unique<V3F_C4B_T2F_C4F_Quad>());
    } else {
        m_activeQuads.push_back(std::move(m_spareQuads.back()));
        m_spareQuads.pop_back();
    }
    return m_activeQuads.back().get();
}

size_t SWFFrameSequence::getQuadCount() {
    updateTransform();
    return m_activeQuads.size();
}

const V3F_C4B_T2F_C4F_Quad* SWFFrameSequence::getQuad(size_t index) {
    updateTransform();
    STAGE_ASSERT(index < m_activeQuads.size(), "index out of range!");
    return m_activeQuads[index].get();
}

} // namespace stage
