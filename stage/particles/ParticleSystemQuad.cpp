/*
 * Keeps one quad for each particle of the capacity and decides where those quads live. getQuads
 * picks the storage: the system's own atlas, or the range from m_uAtlasIndex on in the batch
 * node's atlas. Texture coordinates and folded corners are written through it, so that code need
 * not know which one is in use. Without a batch node the system draws itself; with one, it only
 * prepares its range.
 */
#include "stage/particles/ParticleSystemQuad.h"

#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureAtlas.h"
#include "stage/particles/ParticleBatchNode.h"

namespace stage {

ParticleSystemQuad::~ParticleSystemQuad() {
    releaseAndClear(m_pAtlas);
    releaseAndClear(m_pTexture);
}

bool ParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles))
        return false;
    setShaderProgram(
        ShaderCache::sharedShaderCache()->programForKey(kShader_PositionTextureColorOffset));
    return true;
}

// Runs inside the base class's init before m_uTotalParticles is set, hence the parameter. On
// failure the atlas is released, and getQuads gives null unless a batch node is set.
bool ParticleSystemQuad::allocateParticles(unsigned int total) {
    releaseAndClear(m_pAtlas);
    m_pAtlas = new ExtendedTextureAtlas();
    if (!m_pAtlas->initWithTexture(m_pTexture, total)) {
        releaseAndClear(m_pAtlas);
        return false;
    }
    m_pAtlas->fillWithEmptyQuadsFromIndex(0, total);
    return true;
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    assignRetained(m_pTexture, texture);
    if (m_pAtlas)
        m_pAtlas->setTexture(texture);
}

V3F_C4B_T2F_C4F_Quad* ParticleSystemQuad::getQuads() {
    if (m_pBatchNode)
        return m_pBatchNode->getTextureAtlas()->getQuads() + m_uAtlasIndex;
    return m_pAtlas ? m_pAtlas->getQuads() : nullptr;
}

void ParticleSystemQuad::initTexCoordsWithPixelRect(const Rect& rect) {
    Texture2D* texture = m_pBatchNode ? m_pBatchNode->getTexture() : m_pTexture;
    V3F_C4B_T2F_C4F_Quad* quads = getQuads();
    if (!texture || !quads || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0)
        return;
    const float wide = static_cast<float>(texture->getPixelsWide());
    const float high = static_cast<float>(texture->getPixelsHigh());
    // In a 256 by 128 texture, a rectangle at (64, 32) of size 64 by 32 gives left 0.25, right
    // 0.5, top 0.25 and bottom 0.5.
    const float left = rect.origin.x / wide, right = (rect.origin.x + rect.size.width) / wide;
    const float top = rect.origin.y / high, bottom = (rect.origin.y + rect.size.height) / high;
    // Runs to the capacity rather than the live count, so that a particle born later finds its
    // coordinates in place.
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        V3F_C4B_T2F_C4F_Quad& q = quads[i];
        q.tl.texCoords = Tex2F{left, top};
        q.bl.texCoords = Tex2F{left, bottom};
        q.tr.texCoords = Tex2F{right, top};
        q.br.texCoords = Tex2F{right, bottom};
    }
}

void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode) {
    if (batchNode == m_pBatchNode)
        return;
    // Has to be read before the base call, which changes the storage getQuads picks.
    V3F_C4B_T2F_C4F_Quad* from = getQuads();
    ParticleSystem::setBatchNode(batchNode);
    // The quads move with the system: to the batch node's atlas, or back to its own.
    V3F_C4B_T2F_C4F_Quad* to = getQuads();
    // The whole capacity is copied, because places without a live particle hold texture
    // coordinates too.
    if (from && to && from != to)
        std::copy(from, from + m_uTotalParticles, to);
}

void ParticleSystemQuad::postStep() {
    // Alone, the system draws just m_uParticleCount quads, so the rest need no folding.
    if (!m_pBatchNode)
        return;
    // The corners of a quad past the live particles meet in one point, so that it draws
    // nothing; its texture coordinates stay for the particle born there later.
    V3F_C4B_T2F_C4F_Quad* quads = getQuads();
    for (unsigned int i = m_uParticleCount; i < m_uTotalParticles; ++i)
        quads[i].tl.vertices = quads[i].bl.vertices = quads[i].tr.vertices = quads[i].br.vertices =
            Vertex3F();
}

void ParticleSystemQuad::draw() {
    if (m_pBatchNode || !m_pAtlas || m_uParticleCount == 0 || !getShaderProgram())
        return;
    getShaderProgram()->use();
    getShaderProgram()->setUniformsForBuiltins();
    GLStateCache::blendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pAtlas->drawNumberOfQuads(m_uParticleCount, 0);
}

} // namespace stage
