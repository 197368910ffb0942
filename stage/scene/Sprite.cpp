/*
 * Draws a rectangle of a texture as one coloured quad, either by itself or as a slot in a batch
 * node's atlas. The init overloads meet in one initWithTexture, and changes of frame, rectangle or
 * flip meet in the longest setTextureRect, which rebuilds size, offset and texture coordinates.
 * Unbatched, the quad holds vertices in the sprite's own space and draw() submits it. Batched,
 * setters only mark the sprite dirty, and updateTransform later writes vertices in batch space to
 * the atlas. setBatchNode switches between the two modes for the sprite and the sprites below it.
 */
#include "stage/scene/Sprite.h"

#include "stage/base/Assert.h"
#include "stage/gl/DrawStats.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureAtlas.h"
#include "stage/gl/TextureCache.h"
#include "stage/gl/VertexAttribs.h"
#include "stage/platform/Log.h"
#include "stage/scene/CanvasConfig.h"
#include "stage/scene/ScissorBox.h"
#include "stage/scene/SpriteBatchNode.h"
#include "stage/scene/SpriteFrame.h"
#include "stage/scene/SpriteFrameCache.h"

#include <utility>

namespace stage {
namespace {
const char* const kTag = "Sprite";
// Marks a sprite that has no slot in an atlas; updateTransform writes no quad to the atlas while
// the index has this value.
constexpr unsigned int kInvalidAtlasIndex = 0xFFFFFFFFu;

// Maps a point of the sprite's space through t to a flat vertex, with z left at 0.
Vertex3F corner(const AffineTransform& t, float x, float y) {
    const Point p = t.apply(Point(x, y));
    return Vertex3F{p.x, p.y, 0};
}
} // namespace

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createAutoreleased<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() : m_sBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

Sprite::~Sprite() {
    releaseAndClear(m_pobTexture);
}

// An empty sprite is valid: draw() returns early until a texture is set.
bool Sprite::init() {
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        logPrint(LOG_ERROR, kTag, "initWithTexture: no texture");
        return false;
    }
    const Size& size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

// The init overloads end here. State is reset to defaults first, because the setters called
// further down read it.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init())
        return false;
    // Cleared before any setter runs: with a batch still set, setTexture could refuse the new
    // texture and the rectangle would take the batch's texture size.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    m_bDirty = false;
    m_bOpacityModifyRGB = true;
    m_nOpacity = 255;
    m_sColor = m_sColorUnmodified = colors::WHITE;
    m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_obOffsetPosition = Point();
    m_obUnflippedOffsetPositionFromCenter = Point();
    m_sQuad = V3F_C4B_T2F_Quad();
    const Color4B white(255, 255, 255, 255);
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShader_PositionTextureColor));
    // The texture goes in before the rectangle, since setTextureCoords divides by its pixel size
    // and does nothing without one. It may also replace the blend function and colour mode set
    // above, to suit the texture's alpha.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    setBatchNode(nullptr);
    return true;
}

// A null frame, such as the result of a failed name lookup, is refused here, so
// initWithSpriteFrameName needs no check of its own.
bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        logPrint(LOG_ERROR, kTag, "initWithSpriteFrame: no frame");
        return false;
    }
    Texture2D* texture = frame->getTexture();
    if (!texture)
        return false;
    // This pass sets up the defaults with an unrotated, untrimmed rectangle. setDisplayFrame then
    // applies the frame's offset, rotation and original size, which have to come second because
    // the init clears the offset.
    if (!initWithTexture(texture, frame->getRect()))
        return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(file);
    if (!texture) {
        logPrint(LOG_ERROR, kTag, "no sprite from \"%s\"", file.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(file);
    if (!texture) {
        logPrint(LOG_ERROR, kTag, "no sprite from \"%s\"", file.c_str());
        return false;
    }
    return initWithTexture(texture, rect);
}

// ---- Texture and rectangle ----

void Sprite::setTexture(Texture2D* texture) {
    // The batch draws its quads with one texture, so a different one cannot be shown from inside
    // it.
    if (m_pobBatchNode && texture != m_pobBatchNode->getTexture()) {
        logPrint(LOG_ERROR, kTag, "setTexture refused: a batched sprite keeps its batch's texture");
        return;
    }
    if (texture == m_pobTexture)
        return;
    // The sprite owns a reference to its texture, given back in the destructor. The batch node and
    // atlas pointers are plain and are not released there.
    assignRetained(m_pobTexture, texture);
    updateBlendFunc();
    setSelfDirty();
}

void Sprite::updateBlendFunc() {
    // A batched sprite is drawn by its batch, so its own blend function is left alone.
    if (m_pobBatchNode)
        return;
    // Premultiplied pictures blend with one; straight alpha needs the source alpha.
    if (!m_pobTexture || !m_pobTexture->hasPremultipliedAlpha()) {
        // A sprite without a texture also takes this branch. Here the blend stage multiplies by
        // alpha, so the vertex colour must not be multiplied by opacity as well.
        m_sBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    } else {
        m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(true);
    }
}

// Shows an unrotated, untrimmed region: the content size becomes the size of the rectangle.
void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    setTextureRect(rect, rotated, untrimmedSize, 1.0f);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize,
                            float scale) {
    // Rotation and scale are stored first because the steps below read them. rect and
    // untrimmedSize are in the picture's upright orientation even when the region is stored
    // turned.
    m_bRectRotated = rotated;
    // The scale is a divisor, so zero and negative values fall back to 1. At scale 2, an untrimmed
    // width of 60 gives a content width of 30.
    m_fRectScale = scale > 0 ? scale : 1.0f;
    setContentSize(Size(untrimmedSize.width / m_fRectScale, untrimmedSize.height / m_fRectScale));
    setVertexRect(rect);
    setTextureCoords(rect);

    // The frame's offset runs from the centre of the untrimmed picture to the centre of the
    // trimmed one, so a flip mirrors it by changing its sign. The stored value stays unflipped,
    // and flipping back restores it.
    Point relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX)
        relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY)
        relativeOffset.y = -relativeOffset.y;
    // Turns the centre offset into the lower-left corner of the drawn part. With content width 60,
    // rectangle width 40, scale 1 and offset 5, x is 5 + (60 - 40) / 2 = 15; flipped it is -5 + 10
    // = 5, which mirrors the right margin of 60 - 55.
    m_obOffsetPosition.x =
        relativeOffset.x + (m_obContentSize.width - m_obRect.size.width / m_fRectScale) / 2;
    m_obOffsetPosition.y =
        relativeOffset.y + (m_obContentSize.height - m_obRect.size.height / m_fRectScale) / 2;

    // A batched quad holds batch-space vertices, so it waits for updateTransform; local vertices
    // would put it in the wrong place.
    if (m_pobBatchNode)
        setDirty(true);
    else
        updateLocalVertices();
    setSelfDirty();
}

// Sets the corners in the sprite's own space. This serves the unbatched case, where the node's
// transform is applied while drawing.
void Sprite::updateLocalVertices() {
    const float x1 = m_obOffsetPosition.x;
    const float y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width / m_fRectScale;
    const float y2 = y1 + m_obRect.size.height / m_fRectScale;
    m_sQuad.bl.vertices = Vertex3F{x1, y1, 0};
    m_sQuad.br.vertices = Vertex3F{x2, y1, 0};
    m_sQuad.tl.vertices = Vertex3F{x1, y2, 0};
    m_sQuad.tr.vertices = Vertex3F{x2, y2, 0};
}

void Sprite::setVertexRect(const Rect& rect) {
    m_obRect = rect;
}

void Sprite::setTextureCoords(const Rect& rect) {
    // While batched, the batch's texture gives the size to divide by.
    Texture2D* texture = m_pobBatchNode ? m_pobBatchNode->getTexture() : m_pobTexture;
    if (!texture)
        return;
    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());
    if (m_bRectRotated) {
        // Stored turned 90 degrees clockwise: the picture's left edge is the region's top.
        float left = rect.origin.x / atlasWidth;
        // The turned region is rect.size.height wide and rect.size.width tall. In a 100 by 100
        // texture, a 30 by 50 picture at (10, 20) spans 0.1 to 0.6 across and 0.2 to 0.5 down.
        float right = (rect.origin.x + rect.size.height) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // The picture's horizontal axis runs down the texture here, so flipping x swaps top and
        // bottom, and flipping y swaps left and right.
        if (m_bFlipX)
            std::swap(top, bottom);
        if (m_bFlipY)
            std::swap(left, right);
        m_sQuad.bl.texCoords = Tex2F{left, top};
        m_sQuad.br.texCoords = Tex2F{left, bottom};
        m_sQuad.tl.texCoords = Tex2F{right, top};
        m_sQuad.tr.texCoords = Tex2F{right, bottom};
    } else {
        float left = rect.origin.x / atlasWidth;
        float right = (rect.origin.x + rect.size.width) / atlasWidth;
        float top = rect.origin.y / atlasHeight;
        float bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX)
            std::swap(left, right);
        if (m_bFlipY)
            std::swap(top, bottom);
        // Texture rows count from the picture's top while node y grows upwards, so the lower
        // corners take the larger vertical coordinate.
        m_sQuad.bl.texCoords = Tex2F{left, bottom};
        m_sQuad.br.texCoords = Tex2F{right, bottom};
        m_sQuad.tl.texCoords = Tex2F{left, top};
        m_sQuad.tr.texCoords = Tex2F{right, top};
    }
}

// ---- Frames ----

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    // Stored before setTextureRect runs, because that call computes the drawn offset from it.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    if (texture != m_pobTexture)
        setTexture(texture);
    // This overload resets the rectangle scale to 1 but keeps the flips.
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Compares the region, the texture and the unflipped offset, so a flipped sprite still matches its
// frame. Rotation and original size are not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame)
        return false;
    return frame->getRect().equals(m_obRect) && frame->getTexture() == m_pobTexture &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

// Rebuilds a frame from the current state. The content size was divided by the rectangle scale, so
// it is multiplied back to give the untrimmed size.
SpriteFrame* Sprite::displayFrame() {
    return SpriteFrame::createWithTexture(
        m_pobTexture, m_obRect, m_bRectRotated, m_obUnflippedOffsetPositionFromCenter,
        Size(m_obContentSize.width * m_fRectScale, m_obContentSize.height * m_fRectScale));
}

void Sprite::setFlipX(bool flip) {
    if (m_bFlipX == flip)
        return;
    m_bFlipX = flip;
    // Runs the full rectangle update again, since a flip changes both the texture coordinates and
    // the trim offset. The size is multiplied by the scale because setTextureRect divides by it:
    // content 30 at scale 2 goes in as 60 and comes out as 30.
    setTextureRect(
        m_obRect, m_bRectRotated,
        Size(m_obContentSize.width * m_fRectScale, m_obContentSize.height * m_fRectScale),
        m_fRectScale);
}

void Sprite::setFlipY(bool flip) {
    if (m_bFlipY == flip)
        return;
    m_bFlipY = flip;
    setTextureRect(
        m_obRect, m_bRectRotated,
        Size(m_obContentSize.width * m_fRectScale, m_obContentSize.height * m_fRectScale),
        m_fRectScale);
}

// ---- Colour ----

void Sprite::updateColor() {
    // Proxy textures of this node and its ancestors show the old colour, so they must be
    // repainted.
    setSelfDirty();
    // m_sColor itself is never multiplied, so fading to 0 and back loses nothing. For
    // premultiplied textures a channel of 200 at opacity 128 becomes about 100 in the quad.
    const Color3B rgb = m_bOpacityModifyRGB ? premultipliedColor(m_sColor, m_nOpacity) : m_sColor;
    const Color4B color(rgb.r, rgb.g, rgb.b, m_nOpacity);
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color;
    if (m_pobBatchNode)
        setDirty(true);
}

void Sprite::setColor(const Color3B& color) {
    m_sColor = m_sColorUnmodified = color;
    updateColor();
}

void Sprite::setOpacity(uint8_t opacity) {
    m_nOpacity = opacity;
    updateColor();
}

void Sprite::setOpacityModifyRGB(bool modify) {
    if (m_bOpacityModifyRGB == modify)
        return;
    // The flag changes how the quad's colours are derived, so they are computed again at once.
    m_bOpacityModifyRGB = modify;
    updateColor();
}

// ---- Batching ----

void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    // Enters a batch, or leaves it when batchNode is null. The atlas index is not assigned on
    // entry; until it is, updateTransform computes vertices without writing them to the atlas.
    m_pobBatchNode = batchNode;
    if (!batchNode) {
        m_uAtlasIndex = kInvalidAtlasIndex;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = m_bDirty = false;
        m_bShouldBeHidden = false;
        // The vertices may still be in batch space, so they are rebuilt in local space for draw().
        // The coordinates now follow the sprite's own texture.
        setTextureCoords(m_obRect);
        updateLocalVertices();
    } else {
        m_transformToBatch = AffineTransform::identity();
        m_pobTextureAtlas = batchNode->getTextureAtlas();
        setTextureCoords(m_obRect);
        // Makes the next updateTransform compute the batch-space vertices even if nothing else
        // changes.
        m_bRecursiveDirty = m_bDirty = true;
    }
    if (!m_pChildren)
        return;
    // Descendant sprites follow into or out of the batch through the same call; children of other
    // types are passed over.
    for (Ref* child : *m_pChildren)
        if (Sprite* sprite = dynamic_cast<Sprite*>(child))
            sprite->setBatchNode(batchNode);
}

// A child's batch transform includes its parent's, so a move of the parent makes the quads of the
// whole subtree stale.
void Sprite::setDirtyRecursively(bool dirty) {
    m_bRecursiveDirty = m_bDirty = dirty;
    if (!m_pChildren)
        return;
    for (Ref* child : *m_pChildren)
        static_cast<Sprite*>(child)->setDirtyRecursively(dirty);
}

// Unbatched sprites need no marking: their vertices are local and do not depend on position, scale
// or rotation.
void Sprite::dirtyIfBatched() {
    if (m_pobBatchNode)
        setDirtyRecursively(true);
}

// Brings a dirty sprite's quad up to date in the atlas. It does not visit children, and it reads
// the parent's batch transform and hidden flag, so a parent sprite must be updated before its
// children.
void Sprite::updateTransform() {
    STAGE_ASSERT(
        m_pobBatchNode,
        "updateTransform is only valid when Sprite is being rendered using an SpriteBatchNode");
    if (!m_bDirty)
        return;
    // A direct child of the batch has no parent sprite, and its own transform already leads to
    // batch space.
    Sprite* parentSprite = m_pParent != m_pobBatchNode ? static_cast<Sprite*>(m_pParent) : nullptr;
    if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden)) {
        // A hidden sprite keeps its atlas slot, so its quad is collapsed to a single point that
        // covers no pixels. The flag passes the hiding on to its children.
        m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices =
            Vertex3F();
        m_bShouldBeHidden = true;
    } else {
        m_bShouldBeHidden = false;
        m_transformToBatch = nodeToParentTransform();
        // The sprite's own transform applies first, then the parent's. Without scale or rotation,
        // x 10 inside a parent at x 100 ends at 110.
        if (parentSprite)
            m_transformToBatch = m_transformToBatch.concat(parentSprite->m_transformToBatch);
        const float x1 = m_obOffsetPosition.x;
        const float y1 = m_obOffsetPosition.y;
        const float x2 = x1 + m_obRect.size.width / m_fRectScale;
        const float y2 = y1 + m_obRect.size.height / m_fRectScale;
        m_sQuad.bl.vertices = corner(m_transformToBatch, x1, y1);
        m_sQuad.br.vertices = corner(m_transformToBatch, x2, y1);
        m_sQuad.tl.vertices = corner(m_transformToBatch, x1, y2);
        m_sQuad.tr.vertices = corner(m_transformToBatch, x2, y2);
    }
    if (m_pobTextureAtlas && m_uAtlasIndex != kInvalidAtlasIndex)
        m_pobTextureAtlas->updateQuad(m_sQuad, m_uAtlasIndex);
    m_bRecursiveDirty = m_bDirty = false;
}

// ---- Node ----

void Sprite::setPosition(const Point& position) {
    Node::setPosition(position);
    // The node setters that follow repeat this pattern: the base class stores the value first,
    // then a batched subtree is marked so that its vertices are recomputed.
    dirtyIfBatched();
}

void Sprite::setRotation(float degrees) {
    Node::setRotation(degrees);
    dirtyIfBatched();
}

void Sprite::setScaleX(float sx) {
    Node::setScaleX(sx);
    dirtyIfBatched();
}

void Sprite::setScaleY(float sy) {
    Node::setScaleY(sy);
    dirtyIfBatched();
}

void Sprite::setScale(float scale) {
    Node::setScale(scale);
    dirtyIfBatched();
}

void Sprite::setAnchorPoint(const Point& anchor) {
    Node::setAnchorPoint(anchor);
    dirtyIfBatched();
}

void Sprite::setVisible(bool visible) {
    Node::setVisible(visible);
    dirtyIfBatched();
}

void Sprite::ignoreAnchorPointForPosition(bool ignore) {
    // A refused call leaves the present setting unchanged.
    if (m_pobBatchNode) {
        logPrint(LOG_ERROR, kTag, "ignoreAnchorPointForPosition: not for a batched sprite");
        return;
    }
    Node::ignoreAnchorPointForPosition(ignore);
}

void Sprite::addChild(Node* child, int zOrder, int tag) {
    if (!acceptsChild(child))
        return;
    Sprite* sprite = nullptr;
    // Both tests run before the node is attached, so a refusal leaves the tree as it was. The
    // batch draws one texture, which the child must share.
    if (m_pobBatchNode) {
        sprite = dynamic_cast<Sprite*>(child);
        if (!sprite || sprite->getTexture() != m_pobTexture) {
            logPrint(LOG_ERROR, kTag, "addChild refused: a batched sprite takes %s",
                     "only sprites of its texture");
            return;
        }
    }
    Node::addChild(child, zOrder, tag);
    // Also brings the child's own descendant sprites into the batch.
    if (sprite)
        sprite->setBatchNode(m_pobBatchNode);
}

void Sprite::removeChild(Node* child, bool cleanup) {
    // The child leaves the batch while it is still attached, since the removal may release it. The
    // parent test keeps the call from pulling another node's child out of its batch.
    if (m_pobBatchNode && child && child->getParent() == this)
        if (Sprite* sprite = dynamic_cast<Sprite*>(child))
            sprite->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    // Done before the base call, while the child list is still filled.
    if (m_pobBatchNode && m_pChildren)
        for (Ref* child : *m_pChildren)
            if (Sprite* sprite = dynamic_cast<Sprite*>(child))
                sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::paint() {
    // A sprite wholly outside the scissor box in force would only cost a draw call.
    ScissorBox current, clip;
    getScissorClip(current, clip);
    // Boxes that only share an edge do not overlap: a sprite starting at pixel 100 is skipped when
    // the box in force ends at 100.
    if (!clip.overlaps(current))
        return;
    Node::paint();
}

void Sprite::display() {
    // Inside a batch the sprite is a quad of the batch's atlas: an image of the sprite
    // alone cannot be drawn.
    if (m_pobBatchNode) {
        logPrint(LOG_WARN, kTag, "a batched sprite is drawn by its batch node only");
        return;
    }
    Node::display();
}

void Sprite::updateCanvasConfig(CanvasConfig* config) {
    // With children the picture is the whole subtree: the node's proxy texture.
    if (getChildrenCount() > 0) {
        Node::updateCanvasConfig(config);
        return;
    }
    // Without a texture the config is left as the caller passed it.
    if (!m_pobTexture)
        return;
    // The colour goes in without opacity multiplied into it, scaled to the range 0 to 1: a channel
    // of 51 becomes 0.2.
    config->initWithTexture(
        m_pobTexture, m_obContentSize, m_obRect, m_obOffsetPosition, m_bRectRotated, m_bFlipX,
        m_bFlipY,
        Color4F(m_sColor.r / 255.f, m_sColor.g / 255.f, m_sColor.b / 255.f, m_nOpacity / 255.f));
}

void Sprite::draw() {
    STAGE_ASSERT(
        !m_pobBatchNode,
        "If Sprite is being rendered by SpriteBatchNode, Sprite#draw SHOULD NOT be called");
    // A name of 0 means there is no GL texture to bind.
    if (!m_pobTexture || !m_pobTexture->getName())
        return;
    STAGE_ASSERT(m_pShaderProgram, "No shader program set for this node");
    // The program must be current before its uniforms are set, because GL writes them to the
    // program in use.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    GLStateCache::blendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    GLStateCache::bindTexture2D(m_pobTexture->getName());
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_PosColorTex);
    // The four corners are read from the quad starting at tl and drawn as a strip of two
    // triangles.
    setVertexAttribPointers(&m_sQuad.tl);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    addDrawCalls(1);
    STAGE_CHECK_GL_ERROR();
}

} // namespace stage
