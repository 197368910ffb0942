#pragma once
// One playing copy of an animation: the root container of its display list and the
// quads flattened from it. The quads are rebuilt only when something in the tree
// changed, and recycled through a spare list instead of reallocated.
#include "swf_support/SWFFrameContain.h"

#include <memory>
#include <vector>

namespace stage {

class Texture2D;

class SWFFrameSequence : public SWFFrameContain, public SWFIRender {
public:
    static SWFFrameSequence* create();
    ~SWFFrameSequence() override;

    virtual Texture2D* getTexture() { return m_pTexture; }
    virtual void setTexture(Texture2D* texture);
    virtual const Size& getContentSize() { return m_contentSize; }
    // The file's y-down space becomes the engine's y-up space inside the content rect.
    virtual void setContentSize(const Size& size);
    // The first container (depth first, ascending depth) with that name; null for an
    // empty name.
    virtual SWFFrameContain* findChildByName(const std::string& name);
    // Rebuilds the quads when the tree changed.
    virtual void updateTransform();
    virtual bool isDirty() { return m_bDirty; }
    V3F_C4B_T2F_C4F_Quad* addQuad() override;

    using SWFFrameContain::updateTransform;

    size_t getQuadCount();
    const V3F_C4B_T2F_C4F_Quad* getQuad(size_t index);
    // How many times the quads were rebuilt.
    unsigned int getRebuildCount() const { return m_uRebuilds; }

private:
    using QuadBlock = std::unique_ptr<V3F_C4B_T2F_C4F_Quad>;

    Texture2D* m_pTexture = nullptr;
    Size m_contentSize;
    std::vector<QuadBlock> m_activeQuads;
    std::vector<QuadBlock> m_spareQuads;
    unsigned int m_uRebuilds = 0;
};

} // namespace stage
