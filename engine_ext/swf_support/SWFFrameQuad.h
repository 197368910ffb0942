#pragma once
// A leaf item: one textured quad in its bitmap's own coordinates.
#include "swf_support/SWFFrameItem.h"

namespace stage {

class SWFFrameQuad : public SWFFrameItem {
public:
    static SWFFrameQuad* create(const V3F_C4B_T2F_C4F_Quad& quad);
    void updateTransform(const SWFItemTransform& parent, SWFIRender* render) override;
    const V3F_C4B_T2F_C4F_Quad& getQuad() const { return m_quad; }

private:
    V3F_C4B_T2F_C4F_Quad m_quad;
};

} // namespace stage
