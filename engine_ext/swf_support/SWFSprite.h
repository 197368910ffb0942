#pragma once
// Draws a frame sequence: its quads are copied into the node's own quad list whenever
// a new frame is shown, and drawn in one call with the colour-offset program.
#include "stage/base/Color.h"
#include "stage/gl/VertexTypes.h"
#include "stage/scene/Node.h"

#include <GLES2/gl2.h>
#include <vector>

namespace stage {

class SWFFrameSequence;
class Texture2D;

class SWFSprite : public Node {
public:
    static SWFSprite* create();
    static SWFSprite* createWithSpriteFrame(SWFFrameSequence* sequence);
    ~SWFSprite() override;

    virtual const BlendFunc& getBlendFunc() { return m_blendFunc; }
    virtual void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    virtual void updateBlendFunc();
    virtual void setTexture(Texture2D* texture);
    virtual Texture2D* getTexture() { return m_pTexture; }
    virtual void setDisplayFrame(SWFFrameSequence* sequence);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Size& size);
    virtual bool initWithSpriteFrame(SWFFrameSequence* sequence);
    bool init() override;

    void draw() override;
    size_t getQuadCount() const { return m_quads.size(); }

private:
    // A new frame changes the picture: cached images of this node and its ancestors
    // must be repainted.
    void markImageStale() { setSelfDirty(); }

    BlendFunc m_blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    Texture2D* m_pTexture = nullptr;
    // The quad atlas: 40-byte quads and their triangle indices.
    std::vector<V3F_C4B_T2F_C4F_Quad> m_quads;
    std::vector<GLushort> m_indices;
};

} // namespace stage
