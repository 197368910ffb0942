#pragma once
// A particle system drawn as one textured quad per particle: from its own atlas in one
// draw, or from its range of a particle batch node's atlas.
#include "stage/gl/VertexTypes.h"
#include "stage/particles/ParticleSystem.h"

namespace stage {

class Texture2D;
class ExtendedTextureAtlas;

class ParticleSystemQuad : public ParticleSystem {
public:
    ~ParticleSystemQuad() override;
    bool initWithTotalParticles(unsigned int numberOfParticles) override;

    Texture2D* getTexture() const { return m_pTexture; }
    void setTexture(Texture2D* texture);
    // Texture coordinates of every quad from a rectangle in the texture's pixels.
    void initTexCoordsWithPixelRect(const Rect& pixelRect);

    void setBatchNode(ParticleBatchNode* batchNode) override;
    void draw() override;

    // The system's quads: its own, or its range of the batch node's atlas.
    V3F_C4B_T2F_C4F_Quad* getQuads();

protected:
    bool allocateParticles(unsigned int total) override;
    // With a batch node, quads past the live particles are folded to a point so that
    // they draw nothing.
    void postStep() override;

private:
    ExtendedTextureAtlas* m_pAtlas = nullptr;
    Texture2D* m_pTexture = nullptr;
};

} // namespace stage
