/*
 * Shows a frame sequence as one indexed triangle batch. setDisplayFrame takes over the sequence's
 * texture and size, copies its quads and extends the index list if needed; draw then works from
 * those copies without touching the sequence. The sprite retains the texture but not the sequence,
 * so later changes to the sequence appear only after another setDisplayFrame. Both ways of
 * creating a sprite go through initWithTexture for the shader, blending and anchor.
 */
#include "swf_support/SWFSprite.h"

#include "stage/base/Assert.h"
#include "stage/gl/DrawStats.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/platform/Log.h"
#include "swf_support/SWFFrameSequence.h"

#include <cstddef>

namespace stage {

namespace {

// Quads whose vertices 16-bit indices reach.
constexpr size_t kMaxQuads = 65536 / 4;

// One of the built-in programs, which a sprite made before they were loaded brings in.
GLProgram* colorOffsetProgram() {
    ShaderCache* cache = ShaderCache::sharedShaderCache();
    if (!cache->programForKey(kShader_PositionTextureColorOffset))
        cache->loadDefaultShaders();
    return cache->programForKey(kShader_PositionTextureColorOffset);
}

} // namespace

SWFSprite* SWFSprite::create() {
    return createAutoreleased<SWFSprite>([](SWFSprite* sprite) { return sprite->init(); });
}

SWFSprite* SWFSprite::createWithSpriteFrame(SWFFrameSequence* sequence) {
    return createAutoreleased<SWFSprite>(
        [&](SWFSprite* sprite) { return sprite->initWithSpriteFrame(sequence); });
}

SWFSprite::~SWFSprite() {
    releaseAndClear(m_pTexture);
}

bool SWFSprite::init() {
    // An empty texture is enough here, since with no quads draw returns early until a frame is
    // set.
    Texture2D* texture = new Texture2D();
    const bool done = initWithTexture(texture, Size(0, 0));
    // On success initWithTexture holds its own reference, so this gives back only the one from
    // new.
    texture->release();
    return done;
}

bool SWFSprite::initWithTexture(Texture2D* texture) {
    return initWithTexture(texture, texture ? texture->getContentSize() : Size(0, 0));
}

bool SWFSprite::initWithTexture(Texture2D* texture, const Size& size) {
    if (!Node::init())
        return false;
    m_quads.reserve(4);
    assignRetained(m_pTexture, texture);
    m_blendFunc = BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(colorOffsetProgram());
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

bool SWFSprite::initWithSpriteFrame(SWFFrameSequence* sequence) {
    if (!sequence || !initWithTexture(sequence->getTexture(), sequence->getContentSize()))
        return false;
    setDisplayFrame(sequence);
    return true;
}

void SWFSprite::updateBlendFunc() {
    // Without premultiplied alpha the source colour still has to be scaled by its alpha while
    // blending; with it, GL_ONE avoids scaling twice.
    if (m_pTexture && !m_pTexture->hasPremultipliedAlpha())
        m_blendFunc = BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    else
        m_blendFunc = BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
}

void SWFSprite::setTexture(Texture2D* texture) {
    assignRetained(m_pTexture, texture);
    updateBlendFunc();
    markImageStale();
}

void SWFSprite::setDisplayFrame(SWFFrameSequence* sequence) {
    if (!sequence) { // scripts may pass nil
        log("SWFSprite: frame is null!");
        return;
    }
    // Assigned directly instead of through setTexture, so a blend function chosen with
    // setBlendFunc survives a new frame.
    assignRetained(m_pTexture, sequence->getTexture());
    setContentSize(sequence->getContentSize());
    size_t count = sequence->getQuadCount();
    // 16384 quads use vertices 0 to 65535, the last one a GLushort can name.
    if (count > kMaxQuads) {
        log("SWFSprite: %zu quads, drawing the first %zu", count, kMaxQuads);
        count = kMaxQuads;
    }
    m_quads.clear();
    for (size_t i = 0; i < count; ++i)
        m_quads.push_back(*sequence->getQuad(i));
    // Two triangles per quad over upper-left, lower-left, upper-right, lower-right.
    const size_t built = m_indices.size() / 6;
    // Indices depend only on a quad's position, so the list grows and is not shortened for smaller
    // frames. Quad 2 has base 8 and gets 8, 9, 10, 11, 10, 9.
    for (size_t i = built; i < count; ++i) {
        const GLushort base = static_cast<GLushort>(i * 4);
        for (GLushort corner : {0, 1, 2, 3, 2, 1})
            m_indices.push_back(static_cast<GLushort>(base + corner));
    }
    markImageStale();
}

void SWFSprite::draw() {
    // A texture name of 0 means there is no GL texture to bind.
    if (m_quads.empty() || !m_pTexture || !m_pTexture->getName())
        return;
    STAGE_ASSERT(m_pShaderProgram, "No shader program set for this node");
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    GLStateCache::blendFunc(m_blendFunc.src, m_blendFunc.dst);
    GLStateCache::bindTexture2D(m_pTexture->getName());
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_PosColorTex | kVertexAttribFlag_Offset);
    // With no buffers bound, GL reads the pointers below as addresses in client memory, not as
    // buffer offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(V3F_C4B_T2F_C4F);
    const char* base = reinterpret_cast<const char*>(m_quads.data());
    glVertexAttribPointer(kVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F_C4F, vertices));
    glVertexAttribPointer(kVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V3F_C4B_T2F_C4F, colors));
    glVertexAttribPointer(kVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F_C4F, texCoords));
    glVertexAttribPointer(kVertexAttrib_Offset, 4, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V3F_C4B_T2F_C4F, offsets));
    // The count comes from the quads, because m_indices may still cover a larger earlier frame:
    // after 3 quads and then 1, it holds 18 indices and 6 are drawn.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_quads.size() * 6), GL_UNSIGNED_SHORT,
                   m_indices.data());
    addDrawCalls(1);
    STAGE_CHECK_GL_ERROR();
}

} // namespace stage
