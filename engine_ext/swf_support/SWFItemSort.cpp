/*
 * Keeps a depth-ordered list of retained items, with at most one item per depth. Lookup,
 * replacement, insertion and removal all start from the same binary search, which is valid only
 * while the pairs stay in descending depth.
 */
#include "swf_support/SWFItemSort.h"

#include "swf_support/SWFFrameItem.h"

#include <algorithm>

namespace stage {

SWFItemSort::~SWFItemSort() {
    for (Pair& pair : m_pairs)
        pair.item->release();
}

size_t SWFItemSort::searchIndex(int depth) const {
    // With depths 9, 5, 2, a search for 5 gives 1, for 4 gives 2, and for 1 gives 3, the count.
    auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), depth,
                               [](const Pair& pair, int d) { return pair.depth > d; });
    return static_cast<size_t>(it - m_pairs.begin());
}

SWFFrameItem* SWFItemSort::objectForKey(int depth) const {
    const size_t index = searchIndex(depth);
    return index < m_pairs.size() && m_pairs[index].depth == depth ? m_pairs[index].item : nullptr;
}

void SWFItemSort::setObject(SWFFrameItem* item, int depth) {
    const size_t index = searchIndex(depth);
    // Retaining first keeps the item alive when it replaces itself.
    item->retain();
    if (index < m_pairs.size() && m_pairs[index].depth == depth) {
        m_pairs[index].item->release();
        m_pairs[index].item = item;
        return;
    }
    if (m_pairs.size() == m_pairs.capacity())
        m_pairs.reserve(m_pairs.capacity() * 3 / 2 + 2);
    m_pairs.insert(m_pairs.begin() + static_cast<std::ptrdiff_t>(index), Pair{item, depth});
}

void SWFItemSort::removeObjectForKey(int depth) {
    const size_t index = searchIndex(depth);
    if (index >= m_pairs.size() || m_pairs[index].depth != depth)
        return;
    // The pair leaves the list before the release, so a destructor run by it no longer finds the
    // item here.
    SWFFrameItem* item = m_pairs[index].item;
    m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(index));
    item->release();
}

const SWFItemSort::Pair* SWFItemSort::getItem(size_t index) const {
    return index < m_pairs.size() ? &m_pairs[index] : nullptr;
}

} // namespace stage
