/*
 * Keeps a tree of nodes, places them relative to their parents and draws them. Adding or removing
 * a child under a running node also sends it the enter or exit calls, which travel down its
 * subtree. visit applies the node's transform and calls paint, which draws through a canvas, from
 * a cached proxy texture or directly with display. Setters such as setPosition and setContentSize
 * mark proxies dirty up to the root so that stale pictures are not shown. Actions and selectors go
 * to two retained managers and stay paused while the node is not running.
 */
#include "stage/scene/Node.h"

#include "stage/actions/Action.h"
#include "stage/actions/ActionManager.h"
#include "stage/base/Assert.h"
#include "stage/base/SaturatedCast.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/MatrixStack.h"
#include "stage/gl/Texture2D.h"
#include "stage/platform/Log.h"
#include "stage/scene/Canvas.h"
#include "stage/scene/CanvasConfig.h"
#include "stage/scene/FrameBuffer.h"
#include "stage/scene/NodeTransformer.h"
#include "stage/scene/SceneHost.h"
#include "stage/scene/ScissorBox.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/script/ScriptEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stage {
namespace {
// Order of arrival across all nodes: children with equal z order keep the order in
// which they were added or last reordered.
unsigned int s_globalOrderOfArrival = 1;

const char* const kTag = "Node";

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

Node* childAt(const Array* children, unsigned int i) {
    return static_cast<Node*>(children->objectAtIndex(i));
}
} // namespace

Node* Node::create() {
    return createNode<Node>();
}

Node::Node() {
    // A SceneHost must be current when a node is made. Its scheduler and action manager are
    // retained, so calls such as stopAllActions can use them until the destructor releases them.
    SceneHost* director = SceneHost::current();
    m_pScheduler = retained(director->getScheduler());
    m_pActionManager = retained(director->getActionManager());
}

Node::~Node() {
    // Restorers set by keepRepainted share this handle and can outlive the node. Once it is
    // emptied they skip the repaint.
    if (m_pSelfHandle)
        *m_pSelfHandle = nullptr;
    releaseAndClear(m_pProxiTexture);
    releaseAndClear(m_pCanvas);
    releaseAndClear(m_pCanvasConfig);
    unregisterScriptHandler();
    if (m_pChildren) {
        // A child that is retained elsewhere outlives the array, so its pointer to this parent has
        // to be cleared first.
        for (Ref* child : *m_pChildren)
            static_cast<Node*>(child)->setParent(nullptr);
        m_pChildren->release();
    }
    releaseAndClear(m_pShaderProgram);
    releaseAndClear(m_pActionManager);
    releaseAndClear(m_pScheduler);
}

bool Node::init() {
    return true;
}

void Node::setPosition(const Point& position) {
    m_obPosition = position;
    setTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    if (anchor == m_obAnchorPoint)
        return;
    m_obAnchorPoint = anchor;
    updateAnchorPointInPoints();
}

void Node::setContentSize(const Size& size) {
    if (size == m_obContentSize)
        return;
    m_obContentSize = size;
    // The node's own picture changes with its size, so its proxy becomes dirty too, unlike after a
    // move.
    setSelfDirty();
    updateAnchorPointInPoints();
}

void Node::updateAnchorPointInPoints() {
    // The anchor is a fraction of the size, so this has to run again when either changes: a size
    // of 200 by 100 with anchor (0.5, 0.5) gives (100, 50).
    m_obAnchorPointInPoints = Point(m_obContentSize.width * m_obAnchorPoint.x,
                                    m_obContentSize.height * m_obAnchorPoint.y);
    setTransformDirty();
}

void Node::setScale(float scale) {
    m_fScaleX = m_fScaleY = scale;
    setTransformDirty();
}

void Node::setScaleX(float sx) {
    m_fScaleX = sx;
    setTransformDirty();
}

void Node::setScaleY(float sy) {
    m_fScaleY = sy;
    setTransformDirty();
}

void Node::setRotation(float degrees) {
    m_fRotation = degrees;
    setTransformDirty();
}

void Node::setVisible(bool visible) {
    // Hiding a node leaves its own picture as it was, so only the proxies above it become dirty.
    if (visible != m_bVisible)
        setParentDirty();
    m_bVisible = visible;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == m_bIgnoreAnchorPointForPosition)
        return;
    m_bIgnoreAnchorPointForPosition = ignore;
    setTransformDirty();
}

void Node::setTransformDirty() {
    // The matrix and its inverse are rebuilt separately on demand, hence two flags. The node's own
    // proxy stays valid because it is painted without the node's transform.
    m_bTransformDirty = m_bInverseDirty = true;
    setParentDirty();
}

void Node::setParentDirty() {
    if (m_pParent)
        m_pParent->setSelfDirty();
}

void Node::setSelfDirty() {
    // An ancestor's proxy contains this node's picture, so the walk goes on to the root. Setting
    // the frame count to zero makes lazy painting wait again until the node has been quiet for
    // long enough.
    for (Node* node = this; node; node = node->m_pParent) {
        node->m_bProxiDirty = true;
        node->m_nLazyFrames = 0;
    }
}

// ---- Tree ----

void Node::childrenAlloc() {
    m_pChildren = new Array();
}

void Node::addChild(Node* child) {
    // A null child is passed on with zeros, so that acceptsChild refuses and logs it in one place.
    addChild(child, child ? child->m_nZOrder : 0, child ? child->m_nTag : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_nTag : 0);
}

bool Node::acceptsChild(const Node* child) const {
    const char* refusal = nullptr;
    if (!child)
        refusal = "no child";
    else if (child->m_pParent)
        refusal = "the child already has a parent";
    // A cycle would make walks along m_pParent, such as the one in setSelfDirty, run forever.
    // Example: if A holds B, adding A to B is refused because the walk from B reaches A.
    for (const Node* n = this; child && !refusal && n; n = n->m_pParent)
        if (n == child)
            refusal = n == this ? "a node cannot be its own child"
                                : "a node cannot be the child of its descendant";
    if (refusal)
        logPrint(LOG_ERROR, kTag, "addChild refused: %s", refusal);
    return !refusal;
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!acceptsChild(child))
        return;
    if (!m_pChildren)
        childrenAlloc();
    insertChild(child, zOrder);
    child->m_nTag = tag;
    // Set before onEnter, so that the child's enter code can already reach its parent.
    child->setParent(this);
    setSelfDirty();
    // Under a parent that is not running the child just waits, and the parent's own onEnter
    // reaches it later.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    // The child is appended whatever its z order, and the flag makes the next display sort the
    // array.
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->m_nZOrder = zOrder;
    child->m_uOrderOfArrival = s_globalOrderOfArrival++;
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kNodeTagInvalid) {
        logPrint(LOG_ERROR, kTag, "getChildByTag: %d is the tag of untagged nodes", tag);
        return nullptr;
    }
    if (!m_pChildren)
        return nullptr;
    // If several children share the tag, the first in the array is returned. After a sort that is
    // the one with the lowest z order.
    for (Ref* child : *m_pChildren) {
        Node* node = static_cast<Node*>(child);
        if (node->m_nTag == tag)
            return node;
    }
    return nullptr;
}

unsigned int Node::getChildrenCount() const {
    return m_pChildren ? m_pChildren->count() : 0;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_pParent)
        m_pParent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child) {
    removeChild(child, true);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!m_pChildren || !child || !m_pChildren->containsObject(child))
        return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Kept alive until it has left the tree: its exit code may still use it.
    child->retain();
    // Exit comes before cleanup and while the parent is still set. With cleanup false the child
    // keeps its actions and selectors, paused by onExit, and they go on if it is added to a
    // running node again.
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    child->setParent(nullptr);
    m_pChildren->removeObject(child);
    child->release();
    setSelfDirty();
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    if (!m_pChildren)
        return;
    // The array is detached first: children that exit code adds meanwhile go into a new
    // array and stay.
    Array* children = m_pChildren;
    // With no array, a child whose exit code calls removeFromParent finds nothing to remove, so it
    // does not leave twice and the loop's array is not changed.
    m_pChildren = nullptr;
    for (Ref* object : *children) {
        Node* child = static_cast<Node*>(object);
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->setParent(nullptr);
    }
    children->release();
    setSelfDirty();
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_pParent != this) {
        logPrint(LOG_ERROR, kTag, "reorderChild: not a child of this node");
        return;
    }
    m_bReorderChildDirty = true;
    // A new arrival number puts the child behind its equals in the array and so on top of them.
    // With A and B both at z order 0, reordering A to 0 draws it after B.
    child->m_uOrderOfArrival = s_globalOrderOfArrival++;
    child->m_nZOrder = zOrder;
    setSelfDirty();
}

void Node::setZOrder(int zOrder) {
    // The parent has to know of the change to sort again, while a node without a parent can just
    // store the value.
    if (m_pParent)
        m_pParent->reorderChild(this, zOrder);
    else
        m_nZOrder = zOrder;
}

void Node::sortAllChildren() {
    if (!m_bReorderChildDirty || !m_pChildren)
        return;
    // Sorting happens at most once per display, however many children were added or moved since
    // the last one.
    m_bReorderChildDirty = false;
    std::vector<Node*> sorted;
    sorted.reserve(m_pChildren->count());
    for (Ref* child : *m_pChildren)
        sorted.push_back(static_cast<Node*>(child));
    // std::sort does not keep equal elements in order, so the arrival number decides ties. Pairs
    // of z order and arrival (0,5), (-1,7), (0,3) become (-1,7), (0,3), (0,5).
    std::sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) {
        if (a->m_nZOrder != b->m_nZOrder)
            return a->m_nZOrder < b->m_nZOrder;
        return a->m_uOrderOfArrival < b->m_uOrderOfArrival;
    });
    // The array is the only owner of many children: keep them while it is rewritten.
    for (Node* child : sorted)
        child->retain();
    for (unsigned int i = 0; i < sorted.size(); ++i)
        m_pChildren->replaceObjectAtIndex(i, sorted[i]);
    for (Node* child : sorted)
        child->release();
}

// ---- Lifecycle ----

void Node::onEnter() {
    // Children enter before this node counts as running. One that is added here by a child's
    // onEnter is therefore not entered by addChild but by this loop, which reads the count again
    // at each step.
    if (m_pChildren)
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            childAt(m_pChildren, i)->onEnter();
    resumeSchedulerAndActions();
    m_bRunning = true;
}

void Node::onEnterTransitionDidFinish() {
    if (m_pChildren)
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            childAt(m_pChildren, i)->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    if (m_pChildren)
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            childAt(m_pChildren, i)->onExitTransitionDidStart();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit. Overrides such as Layer::onExit call this method first and
    // rely on the flag being false afterwards.
    m_bRunning = false;
    if (m_pChildren)
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            childAt(m_pChildren, i)->onExit();
}

void Node::cleanup() {
    // A running action may hold the last reference: stay alive until the end.
    retain();
    // Both calls use this node as the target in the managers, so nothing scheduled or running for
    // it remains there before the children follow.
    stopAllActions();
    unscheduleAllSelectors();
    if (m_pChildren)
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            childAt(m_pChildren, i)->cleanup();
    release();
}

// ---- Drawing ----

void Node::draw() {}

void Node::visit() {
    if (!m_bVisible)
        return;
    MatrixStack* stack = MatrixStack::shared();
    stack->matrixMode(MATRIX_MODELVIEW);
    stack->push();
    transform();
    paint();
    // The mode is set again because painting may have left another one selected, and the pop has
    // to match the push above.
    stack->matrixMode(MATRIX_MODELVIEW);
    stack->pop();
}

void Node::display() {
    sortAllChildren();
    unsigned int i = 0;
    unsigned int count = getChildrenCount();
    // Children with a negative z order lie behind the node's own drawing and the rest lie on it.
    // For z orders -1, 0 and 2 the sequence is -1, draw, 0, 2, with i carried over between the
    // loops.
    for (; i < count && childAt(m_pChildren, i)->m_nZOrder < 0; ++i)
        childAt(m_pChildren, i)->visit();
    draw();
    // Children may be removed while drawing: re-read the count on every step.
    for (; i < getChildrenCount(); ++i)
        childAt(m_pChildren, i)->visit();
}

void Node::paint() {
    if (m_pCanvas) {
        // The node and its children reach the screen only through the canvas.
        if (!m_pCanvasConfig)
            m_pCanvasConfig = new CanvasConfig();
        updateCanvasConfig(m_pCanvasConfig);
        m_pCanvas->paint(m_pCanvasConfig);
        return;
    }
    bool repainted = false;
    if (m_bLazyPaint) {
        allocProxiTexture(false);
        // A change sets the frame count to zero, so a node that keeps changing is drawn directly
        // and not painted into a texture in each frame. With a lazy count of 3, the first two
        // paints after a change only display, the third fills the proxy and still displays, and
        // the fourth shows the proxy.
        if (m_bProxiDirty) {
            ++m_nLazyFrames;
            if (SceneHost::current()->getLazyPaintCount() <= m_nLazyFrames) {
                updateProxiTexture();
                repainted = true;
            }
        }
    }
    // A proxy left over from lazy painting that was switched off is not shown.
    if (!m_bLazyPaint || !m_pProxiTexture || m_bProxiDirty || repainted)
        display();
    else
        drawProxiTexture();
}

void Node::drawProxiTexture() {
    // GL_ONE takes the texture's colours as already multiplied by their alpha.
    GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_pProxiTexture->drawInRect(Rect(0, 0, m_obContentSize.width, m_obContentSize.height));
}

// ---- Proxy texture ----

void Node::updateProxiPixelLevel() {
    // A proxy shown directly is made in window pixels, while one meant for a canvas keeps the
    // content size. Switching between them needs a texture of another size, hence the
    // reallocation.
    const bool pixelLevel = m_bLazyPaint && !m_pCanvas;
    if (pixelLevel == m_bPixelLevel)
        return;
    m_bPixelLevel = pixelLevel;
    m_bProxiRealloc = true;
}

void Node::setLazyPaint(bool lazy) {
    if (lazy == m_bLazyPaint)
        return;
    m_bLazyPaint = lazy;
    updateProxiPixelLevel();
}

void Node::setCanvas(Canvas* canvas) {
    if (canvas == m_pCanvas)
        return;
    assignRetained(m_pCanvas, canvas);
    updateProxiPixelLevel();
}

FrameBuffer* Node::readyFrameBuffer() {
    Size size = m_obContentSize;
    if (m_bPixelLevel)
        size = SceneHost::current()->getWindowSizeFromAbstractSize(size);
    // The content size comes from scripts: a picture no texture can hold is refused.
    if (!FrameBuffer::fitsTexture(size)) {
        logPrint(LOG_ERROR, "Node", "no image of %gx%g can be made", size.width, size.height);
        return nullptr;
    }
    FrameBuffer* frameBuffer = FrameBuffer::create();
    frameBuffer->setFrameSize(size);
    return frameBuffer;
}

void Node::allocProxiTexture(bool force) {
    if (m_pProxiTexture && !m_bProxiRealloc && !force)
        return;
    // The flags are set before the attempt, so a new texture starts out dirty. If the size is
    // refused there is no proxy: paint falls back to display, and the next call tries again.
    releaseAndClear(m_pProxiTexture);
    m_bProxiRealloc = false;
    m_bProxiDirty = true;
    FrameBuffer* frameBuffer = readyFrameBuffer();
    if (!frameBuffer)
        return;
    const bool antialias = !m_bPixelLevel;
    m_pProxiTexture = retained(frameBuffer->generateTexture(antialias));
    keepRepainted(m_pProxiTexture, true, antialias);
}

void Node::paintImageOnTexture(Texture2D* texture, FrameBuffer* frameBuffer) {
    frameBuffer->openRenderTexture();
    frameBuffer->begin();
    if (m_bPixelLevel)
        SceneHost::current()->deployAbstractWindowMatrix();
    // display is called and not visit or paint: visit would add the node's own transform, and
    // paint could lead back to the canvas or proxy that is being filled.
    display();
    frameBuffer->end();
    frameBuffer->copyTexture(texture);
    frameBuffer->closeRenderTexture();
}

void Node::updateProxiTexture() {
    if (!m_pProxiTexture || !m_bProxiDirty)
        return;
    FrameBuffer* frameBuffer = readyFrameBuffer();
    if (!frameBuffer)
        return;
    // Cleared first: a context lost while painting marks it dirty again.
    m_bProxiDirty = false;
    paintImageOnTexture(m_pProxiTexture, frameBuffer);
}

// Takes a snapshot of the node as it looks now. Later changes to the node do not mark it dirty,
// and null is returned when the size fits no texture.
Texture2D* Node::makeImage() {
    FrameBuffer* frameBuffer = readyFrameBuffer();
    if (!frameBuffer)
        return nullptr;
    Texture2D* texture = frameBuffer->generateTexture(true);
    paintImageOnTexture(texture, frameBuffer);
    keepRepainted(texture, false, true);
    m_bMadeImage = true;
    return texture;
}

void Node::cleanProxiTexture() {
    releaseAndClear(m_pProxiTexture);
    m_bProxiRealloc = true;
}

void Node::keepRepainted(Texture2D* texture, bool proxy, bool antialias) {
    if (!m_pSelfHandle)
        m_pSelfHandle = std::make_shared<Node*>(this);
    const unsigned int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    // The lambda holds a copy of the shared handle and not the node itself, so the texture may
    // outlive the node without keeping it alive.
    texture->setRestorer([handle = m_pSelfHandle, w, h, proxy, antialias](Texture2D* t) {
        // The size is the one captured at creation, so the texture keeps its dimensions even if
        // the node has been resized since.
        if (!initRenderTexture(t, w, h, true, antialias))
            return false;
        Node* node = *handle;
        // With the node gone there is nothing to draw, so the texture is set up again without a
        // picture and this counts as success.
        if (!node)
            return true;
        // A proxy is just marked dirty, because the normal paint path fills it again. A snapshot
        // has no such path and must be painted here.
        if (proxy) {
            node->m_bProxiDirty = true;
        } else {
            // The snapshot is drawn from the node's textures and through the render
            // stack: bring those back first.
            Texture2D::restoreAllTextures();
            FrameBuffer* frameBuffer = FrameBuffer::create();
            frameBuffer->setFrameSize(Size(w, h));
            node->paintImageOnTexture(t, frameBuffer);
        }
        return true;
    });
}

void Node::updateCanvasConfig(CanvasConfig* config) {
    // A canvas is fed from the proxy in the same frame, without the wait of lazy painting. The
    // allocation comes first because updateProxiTexture does nothing without a texture.
    allocProxiTexture(false);
    updateProxiTexture();
    const Size& size = m_obContentSize;
    config->initWithTexture(m_pProxiTexture, size, Rect(0, 0, size.width, size.height), Point(),
                            false, false, false, Color4F(1, 1, 1, 1));
}

void Node::transform() {
    MatrixStack* stack = MatrixStack::shared();
    stack->matrixMode(MATRIX_MODELVIEW);
    stack->multiply(Mat4::fromAffine(nodeToParentTransform()));
}

void Node::transformAncestors() {
    if (!m_pParent)
        return;
    // Recursion reaches the root before multiplying, so the matrices are applied from the root
    // down to the parent. The node's own transform is left out.
    m_pParent->transformAncestors();
    m_pParent->transform();
}

AffineTransform Node::nodeToParentTransform() {
    if (m_bTransformDirty) {
        Point position = m_obPosition;
        if (m_bIgnoreAnchorPointForPosition)
            position = position + m_obAnchorPointInPoints;
        // Rotation is clockwise in degrees; the transform rotates counter-clockwise.
        m_sTransform = AffineTransform::identity()
                           .translate(position.x, position.y)
                           .rotate(-m_fRotation * kDegreesToRadians)
                           .scale(m_fScaleX, m_fScaleY)
                           .translate(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y);
        m_bTransformDirty = false;
    }
    // The transformer moves on its own: its part is never cached.
    if (m_pTransformer)
        return m_sTransform.concat(m_pTransformer->getNodeWorldTransform());
    return m_sTransform;
}

AffineTransform Node::parentToNodeTransform() {
    // With a transformer the result can change without a dirty flag being set, so the inverse is
    // worked out afresh.
    if (m_pTransformer)
        return nodeToParentTransform().invert();
    if (m_bInverseDirty) {
        m_sInverse = nodeToParentTransform().invert();
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

AffineTransform Node::nodeToWorldTransform() {
    AffineTransform t = nodeToParentTransform();
    // Goes from the inside out: each parent's transform is applied after what has been gathered so
    // far.
    for (Node* p = m_pParent; p; p = p->m_pParent)
        t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() {
    return nodeToWorldTransform().invert();
}

Point Node::convertToNodeSpace(const Point& worldPoint) {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) {
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) {
    // Measured from the anchor: in a node of 100 by 50 with a centre anchor, its middle (50, 25)
    // becomes (0, 0).
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) {
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

Point Node::convertToFramebufferSpace(const Point& nodePoint) {
    return SceneHost::current()->getFramebufferTransform().apply(nodePoint);
}

void Node::getScissorClip(ScissorBox& current, ScissorBox& clip) {
    current = ScissorBox::current();
    Point p0 = convertToFramebufferSpace(Point(0, 0));
    Point p1 = convertToFramebufferSpace(Point(m_obContentSize.width, m_obContentSize.height));
    const Point scale = SceneHost::current()->getViewScale();
    p0 = Point(p0.x * scale.x, p0.y * scale.y);
    p1 = Point(p1.x * scale.x, p1.y * scale.y);
    // Outward to whole pixels so that a partly covered pixel stays inside the clip; a
    // corner far outside any frame buffer (or not a number) is held where the box's
    // sides still fit an int.
    auto pixel = [](float v) {
        constexpr float kFar = 16777216.0f;
        // The order of the arguments matters for NaN: std::min then returns v and std::max its
        // first argument, so the result is -kFar. With both sides held to 16777216, a width is at
        // most 33554432.
        return saturatedInteger<int>(std::max(-kFar, std::min(v, kFar)));
    };
    clip = ScissorBox::fromCorners(
        pixel(std::floor(std::min(p0.x, p1.x))), pixel(std::floor(std::min(p0.y, p1.y))),
        pixel(std::ceil(std::max(p0.x, p1.x))), pixel(std::ceil(std::max(p0.y, p1.y))));
}

void Node::setTransformer(NodeTransformer* transformer) {
    m_pTransformer = transformer;
    setTransformDirty();
}

Rect Node::boundingBox() {
    // The result is in the parent's coordinates and does not include the ancestors' transforms.
    return nodeToParentTransform().apply(Rect(0, 0, m_obContentSize.width, m_obContentSize.height));
}

void Node::setShaderProgram(GLProgram* program) {
    assignRetained(m_pShaderProgram, program);
}

// ---- Actions ----

Action* Node::runAction(Action* action) {
    STAGE_ASSERT(action, "Argument must be non-nil");
    // The last argument adds the action paused if the node is not running, and onEnter resumes it.
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void Node::stopAllActions() {
    m_pActionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    m_pActionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (tag == kActionTagInvalid) {
        logPrint(LOG_ERROR, kTag, "stopActionByTag: %d is the tag of untagged actions", tag);
        return;
    }
    m_pActionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    if (tag == kActionTagInvalid) {
        logPrint(LOG_ERROR, kTag, "getActionByTag: %d is the tag of untagged actions", tag);
        return nullptr;
    }
    return m_pActionManager->getActionByTag(tag, this);
}

unsigned int Node::numberOfRunningActions() {
    return m_pActionManager->numberOfRunningActionsInTarget(this);
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == m_pActionManager)
        return;
    // Has to happen while the old manager is still set, since the new one does not know this
    // node's actions. They are dropped and not carried over.
    stopAllActions();
    assignRetained(m_pActionManager, manager);
}

// ---- Scheduling ----

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == m_pScheduler)
        return;
    // As with the action manager, the old scheduler would otherwise go on holding this node as a
    // target.
    unscheduleAllSelectors();
    assignRetained(m_pScheduler, scheduler);
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void Node::unscheduleUpdate() {
    m_pScheduler->unscheduleUpdateForTarget(this);
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    STAGE_ASSERT(selector, "Argument must be non-nil");
    STAGE_ASSERT(interval >= 0, "Argument must be positive");
    m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // A repeat count of 0 means a single call after the delay, in contrast to kRepeatForever in
    // the variants above.
    schedule(selector, 0, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (selector)
        m_pScheduler->unscheduleSelector(selector, this);
}

void Node::unscheduleAllSelectors() {
    m_pScheduler->unscheduleAllForTarget(this);
}

void Node::resumeSchedulerAndActions() {
    m_pScheduler->resumeTarget(this);
    m_pActionManager->resumeTarget(this);
}

void Node::pauseSchedulerAndActions() {
    m_pScheduler->pauseTarget(this);
    m_pActionManager->pauseTarget(this);
}

// ---- Script handler ----

void Node::registerScriptHandler(int handler) {
    // The former handler is released first, because its number is lost once the field is
    // overwritten.
    unregisterScriptHandler();
    m_nScriptHandler = handler;
}

void Node::unregisterScriptHandler() {
    if (!m_nScriptHandler)
        return;
    if (ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeLuaHandler(m_nScriptHandler);
    // Zero marks that there is no handler, so the destructor can call this again without a second
    // release.
    m_nScriptHandler = 0;
}

} // namespace stage
