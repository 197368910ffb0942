/*
 * Turns a tree of sprites into one flat run of atlas quads and draws that run with a single call.
 * Children are let in only if they are sprites on the atlas's texture, which the later unchecked
 * casts depend on. Before drawing, the tree is flattened into drawing order, sprites whose slot
 * changed are marked dirty, and a second walk lets them write their quads. The atlas must exist
 * before a texture can be set, so initialisation comes before any other use.
 */
#include "stage/scene/SpriteBatchNode.h"

#include "stage/base/Assert.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureAtlas.h"
#include "stage/gl/TextureCache.h"
#include "stage/platform/Log.h"
#include "stage/scene/Sprite.h"

#include <algorithm>

namespace stage {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned int capacity) {
    return createAutoreleased<SpriteBatchNode>(
        [&](SpriteBatchNode* b) { return b->initWithFile(file, capacity); });
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned int capacity) {
    return createAutoreleased<SpriteBatchNode>(
        [&](SpriteBatchNode* b) { return b->initWithTexture(texture, capacity); });
}

// Children can be retained elsewhere and outlive this node, so they leave the batch before the
// atlas is released.
SpriteBatchNode::~SpriteBatchNode() {
    if (m_pChildren)
        for (Ref* child : *m_pChildren)
            static_cast<Sprite*>(child)->setBatchNode(nullptr);
    releaseAndClear(m_pobTextureAtlas);
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned int capacity) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(file);
    if (!texture) {
        logPrint(LOG_ERROR, "SpriteBatchNode", "no texture from \"%s\"", file.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned int capacity) {
    if (!texture || !Node::init())
        return false;
    releaseAndClear(m_pobTextureAtlas);
    m_pobTextureAtlas = new TextureAtlas();
    // The capacity is where the atlas starts, and it grows as sprites come: a huge hint
    // (scripts pass any number) must not reserve memory that no sprite may fill.
    constexpr unsigned int kMaxInitialCapacity = 4096;
    // Zero selects the default of 29, while a request for 10000 starts at 4096.
    capacity = capacity ? std::min(capacity, kMaxInitialCapacity) : kDefaultCapacity;
    if (!m_pobTextureAtlas->initWithTexture(texture, capacity))
        return false;
    // Goes through the setter to choose the blend function as well, which needs the atlas created
    // above.
    setTexture(texture);
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShader_PositionTextureColor));
    return true;
}

Texture2D* SpriteBatchNode::getTexture() const {
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

// Replaces the blend function too, so a custom one has to be set after the texture. Premultiplied
// pixels already carry their alpha in the colour, hence the source factor of one.
void SpriteBatchNode::setTexture(Texture2D* texture) {
    m_pobTextureAtlas->setTexture(texture);
    if (texture && texture->hasPremultipliedAlpha())
        m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    else
        m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (!acceptsChild(child))
        return;
    Sprite* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite || sprite->getTexture() != getTexture()) {
        logPrint(LOG_ERROR, "SpriteBatchNode", "addChild refused: %s",
                 sprite ? "the sprite draws another texture" : "the child is not a sprite");
        return;
    }
    Node::addChild(child, zOrder, tag);
    // The sprite joins the batch once it has its parent, and its descendant sprites follow it.
    sprite->setBatchNode(this);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    // The parent test also makes the cast valid, since addChild lets in nothing but sprites. The
    // sprite leaves the batch first because the removal may drop the last reference to it.
    if (child && child->getParent() == this)
        static_cast<Sprite*>(child)->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_pChildren)
        for (Ref* child : *m_pChildren)
            static_cast<Sprite*>(child)->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    // The list holds plain pointers without a reference, so it must not keep sprites that were
    // just removed.
    m_descendants.clear();
    m_pobTextureAtlas->removeAllQuads();
}

// Drawing order: a sprite's children with negative z, the sprite, then the others.
void SpriteBatchNode::collect(Sprite* sprite, std::vector<Sprite*>& order) {
    // Sorting has to come first: the loop below stops at the first child with z of 0 or more, and
    // the second loop resumes from the same index. Children with z -2, -1, 0 and 3 give the order
    // -2, -1, the sprite itself, 0, 3, each with its own subtree around it.
    sprite->sortAllChildren();
    Array* children = sprite->getChildren();
    unsigned int i = 0;
    const unsigned int count = children ? children->count() : 0;
    for (; i < count; ++i) {
        Sprite* child = static_cast<Sprite*>(children->objectAtIndex(i));
        if (child->getZOrder() >= 0)
            break;
        collect(child, order);
    }
    order.push_back(sprite);
    for (; i < count; ++i)
        collect(static_cast<Sprite*>(children->objectAtIndex(i)), order);
}

// Parents before children: a child's quad is placed with its parent's transform.
void SpriteBatchNode::updateTransforms(Node* node) {
    Array* children = node->getChildren();
    if (!children)
        return;
    for (Ref* child : *children) {
        Sprite* sprite = static_cast<Sprite*>(child);
        sprite->updateTransform();
        updateTransforms(sprite);
    }
}

void SpriteBatchNode::updateAtlas() {
    sortAllChildren();
    std::vector<Sprite*> order;
    order.reserve(m_descendants.size());
    if (m_pChildren)
        for (Ref* child : *m_pChildren)
            collect(static_cast<Sprite*>(child), order);

    const unsigned int total = static_cast<unsigned int>(order.size());
    if (total > m_pobTextureAtlas->getCapacity())
        m_pobTextureAtlas->resizeCapacity(total + total / 3 + 1);
    // A sprite that moved to another slot writes its quad there.
    for (unsigned int i = 0; i < total; ++i) {
        // The old list is compared by address and not dereferenced, as it may name sprites that
        // have since left.
        if (i >= m_descendants.size() || m_descendants[i] != order[i] ||
            order[i]->getAtlasIndex() != i) {
            order[i]->setAtlasIndex(i);
            order[i]->setDirty(true);
        }
    }
    m_descendants.swap(order);
    // Resets the quad count to the number of sprites. Sprites that are not dirty do not write
    // again, so their stored quads have to survive both this and a resize.
    m_pobTextureAtlas->removeAllQuads();
    m_pobTextureAtlas->increaseTotalQuadsWith(total);
    updateTransforms(this);
}

void SpriteBatchNode::display() {
    // The sprites are the atlas's quads: they are never visited one by one.
    draw();
}

void SpriteBatchNode::draw() {
    // Runs on each draw, so changes to the tree need no notice to this node before they show.
    updateAtlas();
    if (m_pobTextureAtlas->getTotalQuads() == 0)
        return;
    STAGE_ASSERT(m_pShaderProgram, "No shader program set for this node");
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    GLStateCache::blendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

} // namespace stage
