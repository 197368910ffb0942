/*
 * Passes a change upwards, stopping at an item already marked dirty.
 */
#include "swf_support/SWFFrameItem.h"

namespace stage {

void SWFFrameItem::setDirty() {
    if (m_bDirty)
        return;
    m_bDirty = true;
    if (m_pParent)
        m_pParent->setDirty();
}

} // namespace stage
