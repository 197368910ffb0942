/*
 * Emits one stored quad, transformed by its parent, into the renderer's list.
 */
#include "swf_support/SWFFrameQuad.h"

#include "swf_support/SWFItemTransform.h"

namespace stage {

SWFFrameQuad* SWFFrameQuad::create(const V3F_C4B_T2F_C4F_Quad& quad) {
    SWFFrameQuad* item = new SWFFrameQuad();
    item->m_quad = quad;
    item->autorelease();
    return item;
}

void SWFFrameQuad::updateTransform(const SWFItemTransform& parent, SWFIRender* render) {
    m_bDirty = false;
    V3F_C4B_T2F_C4F_Quad* out = render->addQuad();
    *out = m_quad;
    // Only the copy is transformed; the stored quad keeps its local coordinates, so repeated
    // passes do not accumulate.
    parent.transformVertex(out->tl);
    parent.transformVertex(out->bl);
    parent.transformVertex(out->tr);
    parent.transformVertex(out->br);
}

} // namespace stage
