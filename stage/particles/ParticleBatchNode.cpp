/*
 * Packs the quads of several particle systems into one atlas and draws them in a single call.
 * Adding or removing a child goes through assignRanges, which lays the systems out back to back,
 * each with as many quads as its capacity. The systems then write into their ranges themselves
 * through getQuads, and draw submits the whole laid-out part.
 */
#include "stage/particles/ParticleBatchNode.h"

#include "stage/base/Array.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureAtlas.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/platform/Log.h"

namespace stage {

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, unsigned int capacity) {
    return createAutoreleased<ParticleBatchNode>(
        [&](ParticleBatchNode* b) { return b->initWithTexture(texture, capacity); });
}

ParticleBatchNode::~ParticleBatchNode() {
    // The qualified call skips the override that copies quads, so children that outlive the node
    // just lose their pointer to it.
    if (getChildren())
        for (Ref* child : *getChildren())
            static_cast<ParticleSystemQuad*>(child)->ParticleSystem::setBatchNode(nullptr);
    releaseAndClear(m_pTextureAtlas);
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, unsigned int capacity) {
    if (!Node::init())
        return false;
    m_pTextureAtlas = new ExtendedTextureAtlas();
    if (!m_pTextureAtlas->initWithTexture(texture, capacity))
        return false;
    setShaderProgram(
        ShaderCache::sharedShaderCache()->programForKey(kShader_PositionTextureColorOffset));
    return true;
}

Texture2D* ParticleBatchNode::getTexture() const {
    return m_pTextureAtlas->getTexture();
}

void ParticleBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* system = dynamic_cast<ParticleSystemQuad*>(child);
    if (!system || system->getBatchNode()) {
        logPrint(LOG_ERROR, "ParticleBatchNode", "only a free quad particle system can be added");
        return;
    }
    Node::addChild(child, zOrder, tag);
    if (!assignRanges()) {
        Node::removeChild(child, true);
        logPrint(LOG_ERROR, "ParticleBatchNode", "no room for %u more particles",
                 system->getTotalParticles());
        assignRanges();
    }
}

void ParticleBatchNode::removeChild(Node* child, bool cleanup) {
    auto* system = dynamic_cast<ParticleSystemQuad*>(child);
    if (!system || system->getBatchNode() != this)
        return;
    // Done while the range still belongs to the system, so that its quads are copied back to its
    // own atlas before the remaining systems close the gap.
    system->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
    assignRanges();
}

// Systems of 100, 50 and 30 particles get indices 0, 100 and 150, and index ends at 180. With a
// capacity of 500, the 320 quads from there on are emptied.
bool ParticleBatchNode::assignRanges() {
    unsigned int needed = 0;
    for (Ref* child : *getChildren())
        needed += static_cast<ParticleSystemQuad*>(child)->getTotalParticles();
    if (needed > m_pTextureAtlas->getCapacity() && !m_pTextureAtlas->resizeCapacity(needed))
        return false;
    // Each system leaves the atlas before taking its new range, so that its quads are
    // carried over rather than overwritten by a neighbour.
    unsigned int index = 0;
    for (Ref* child : *getChildren()) {
        auto* system = static_cast<ParticleSystemQuad*>(child);
        system->setBatchNode(nullptr);
        // Changed only while the system is detached: with a batch node set, getQuads applies the
        // index, and the quads would be copied out of the wrong range.
        system->setAtlasIndex(index);
        index += system->getTotalParticles();
    }
    for (Ref* child : *getChildren())
        static_cast<ParticleSystemQuad*>(child)->setBatchNode(this);
    m_pTextureAtlas->fillWithEmptyQuadsFromIndex(index, m_pTextureAtlas->getCapacity() - index);
    m_pTextureAtlas->removeAllQuads();
    m_pTextureAtlas->increaseTotalQuadsWith(index);
    return true;
}

void ParticleBatchNode::draw() {
    if (m_pTextureAtlas->getTotalQuads() == 0 || !getShaderProgram())
        return;
    getShaderProgram()->use();
    getShaderProgram()->setUniformsForBuiltins();
    // The node's blend function applies to all children; their own are not used, since a batched
    // system skips its own draw.
    GLStateCache::blendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pTextureAtlas->drawQuads();
}

} // namespace stage
