/*
 * Keeps children by depth, combines transforms down the tree and lets scene nodes follow a
 * container. On each tick updateNextFrame advances the children and then asks the deployer to run
 * this container's own timeline, which adds, changes and removes children here. Changes call
 * setDirty, which climbs to the root; the next updateTransform pass clears the flags, emits quads
 * and refreshes the world matrix. When a timeline restarts, markChildren, touchChild and
 * removeMarkedChildren work in that order.
 */
#include "swf_support/SWFFrameContain.h"

#include "stage/base/Assert.h"
#include "stage/scene/Node.h"
#include "swf_support/SWFItemSort.h"

#include <algorithm>

namespace stage {

SWFFrameContain* SWFFrameContain::create() {
    SWFFrameContain* contain = new SWFFrameContain();
    contain->autorelease();
    return contain;
}

SWFFrameContain::~SWFFrameContain() {
    // Detaching erases the last entry, so the loop ends and each node loses its pointer to this
    // transformer.
    while (m_pAttached && !m_pAttached->empty())
        deattachNode(m_pAttached->back());
    if (m_pChildren) {
        // A child retained elsewhere can outlive this container, and its parent pointer is not
        // retained, so it must be cleared.
        for (size_t i = 0; i < m_pChildren->count(); ++i)
            m_pChildren->getItem(i)->item->setParent(nullptr);
        m_pChildren->release();
    }
}

void SWFFrameContain::getMatrix(SWFItemTransform& out, int type) {
    switch (type) {
    case SWF_MATRIX_MATRIX:
        out.setTransform(m_transform.getMatrix());
        break;
    case SWF_MATRIX_COLOR:
        out.setColors(m_transform.getMultiply(), m_transform.getAdd());
        break;
    case SWF_MATRIX_ALL:
        out = m_transform;
        break;
    default:
        break;
    }
}

void SWFFrameContain::setMatrix(const SWFItemTransform& in, int type) {
    switch (type) {
    case SWF_MATRIX_MATRIX:
        // An equal value leaves the item clean, which avoids a rebuild when a timeline repeats the
        // same matrix.
        if (in.getMatrix() != m_transform.getMatrix()) {
            m_transform.setTransform(in.getMatrix());
            setDirty();
        }
        break;
    case SWF_MATRIX_COLOR:
        if (!in.sameColors(m_transform)) {
            m_transform.setColors(in.getMultiply(), in.getAdd());
            setDirty();
        }
        break;
    case SWF_MATRIX_ALL:
        if (in != m_transform) {
            m_transform = in;
            setDirty();
        }
        break;
    default:
        break;
    }
}

SWFFrameItem* SWFFrameContain::getChild(int depth) {
    return m_pChildren ? m_pChildren->objectForKey(depth) : nullptr;
}

void SWFFrameContain::addChild(int depth, SWFFrameItem* item) {
    // The depth must be free; replacing a child takes a removeChild first.
    STAGE_ASSERT(!getChild(depth), "already have!");
    if (!m_pChildren)
        m_pChildren = new SWFItemSort();
    m_pChildren->setObject(item, depth);
    item->setParent(this);
    setDirty();
}

void SWFFrameContain::removeChild(int depth) {
    SWFFrameItem* child = getChild(depth);
    STAGE_ASSERT(child, "depth not exist!");
    // The parent is cleared before the removal, which may drop the last reference to the child.
    child->setParent(nullptr);
    m_pChildren->removeObjectForKey(depth);
    setDirty();
}

void SWFFrameContain::markChildren() {
    if (!m_pMarked)
        m_pMarked = std::make_unique<std::set<int>>();
    // Depths are recorded rather than items, so a mark applies to whatever child holds that depth
    // when the marks are resolved.
    for (size_t i = 0; i < getChildCount(); ++i)
        m_pMarked->insert(m_pChildren->getItem(i)->depth);
}

void SWFFrameContain::touchChild(int depth) {
    if (m_pMarked)
        m_pMarked->erase(depth);
}

void SWFFrameContain::removeMarkedChildren() {
    if (m_pMarked && getChildCount() > 0) {
        // removeChild does not alter the marks, so the set can be walked while children go.
        for (int depth : *m_pMarked) {
            // A remove tag may have taken the marked child already.
            if (getChild(depth))
                removeChild(depth);
        }
    }
    // Dropping the set ends the restart; until the next markChildren, touchChild and this method
    // do nothing.
    m_pMarked.reset();
}

SWFFrameItem* SWFFrameContain::findChild(const std::function<bool(SWFFrameItem*)>& matcher,
                                         bool recursive) {
    for (size_t i = 0; i < getChildCount(); ++i) {
        SWFFrameItem* child = getChildAt(i);
        // A child is tested before its descendants, so an outer match wins over one nested inside
        // it.
        if (matcher(child))
            return child;
        if (recursive) {
            if (SWFFrameContain* contain = dynamic_cast<SWFFrameContain*>(child)) {
                if (SWFFrameItem* hit = contain->findChild(matcher, true))
                    return hit;
            }
        }
    }
    return nullptr;
}

void SWFFrameContain::attachNode(Node* node) {
    NodeTransformer* current = node->getTransformer();
    if (current == this)
        return;
    if (SWFFrameContain* other = dynamic_cast<SWFFrameContain*>(current))
        other->deattachNode(node);
    if (!m_pAttached)
        m_pAttached = std::make_unique<std::vector<Node*>>();
    node->retain();
    m_pAttached->push_back(node);
    // Until the next transform pass the node follows where the container is now.
    SWFItemTransform combined = m_transform;
    // Each ancestor goes on the left of the product, giving the same order as updateTransform's
    // parent * child.
    for (SWFFrameItem* item = m_pParent; item; item = item->getParent()) {
        if (SWFFrameContain* contain = dynamic_cast<SWFFrameContain*>(item))
            combined = contain->m_transform * combined;
    }
    // The matrix is stored before the node is given its transformer, so a query made at that
    // moment already gets the current position.
    setWorldMatrix(combined);
    node->setTransformer(this);
}

void SWFFrameContain::deattachNode(Node* node) {
    if (!m_pAttached)
        return;
    auto it = std::find(m_pAttached->begin(), m_pAttached->end(), node);
    if (it == m_pAttached->end())
        return;
    m_pAttached->erase(it);
    // The node may have been given another transformer meanwhile, which must stay in place.
    if (node->getTransformer() == this)
        node->setTransformer(nullptr);
    // Released last, as this may destroy the node.
    node->release();
}

void SWFFrameContain::updateTransform(const SWFItemTransform& parent, SWFIRender* render) {
    m_bDirty = false;
    const SWFItemTransform combined = parent * m_transform;
    // Children go in ascending depth, so quads of higher depths come later in the render list.
    for (size_t i = 0; i < getChildCount(); ++i)
        getChildAt(i)->updateTransform(combined, render);
    // Without attached nodes the world matrix is left stale; attachNode computes it afresh when
    // one arrives.
    if (m_pAttached && !m_pAttached->empty())
        setWorldMatrix(combined);
}

void SWFFrameContain::setWorldMatrix(const SWFItemTransform& combined) {
    const SWFMatrix& m = combined.getMatrix();
    m_worldMatrix = AffineTransform::make(m.a, m.b, m.c, m.d, m.tx, m.ty);
}

void SWFFrameContain::updateNextFrame() {
    // A child's timeline may not change this container's children, so the positions
    // stay valid while the children advance.
    for (size_t i = 0; i < getChildCount(); ++i)
        getChildAt(i)->updateNextFrame();
    // The own timeline runs after the children. A sprite item already stands on its first frame
    // when made, so advancing children that were added in this tick would skip that frame.
    if (m_pDeployer)
        m_pDeployer->doNextFrame(this);
}

size_t SWFFrameContain::getChildCount() const {
    return m_pChildren ? m_pChildren->count() : 0;
}

SWFFrameItem* SWFFrameContain::getChildAt(size_t index, int* depth) const {
    const size_t count = getChildCount();
    if (index >= count)
        return nullptr;
    // The sorted list runs from the highest depth down. With depths 1, 4 and 9, index 0 reads item
    // 2, which is depth 1.
    const SWFItemSort::Pair* pair = m_pChildren->getItem(count - 1 - index);
    if (depth)
        *depth = pair->depth;
    return pair->item;
}

} // namespace stage
