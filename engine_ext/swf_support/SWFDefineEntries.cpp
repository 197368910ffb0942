/*
 * Parses the bodies of definitions and later builds display-list items from them. Each parser
 * reads the id first, then its fields in file order, and reports the reader's lasting failure once
 * at the end. A bitmap yields a container around one quad, a shape stacks such containers, and a
 * sprite yields a container that its tags fill frame by frame. Definitions refer to each other by
 * id, resolved only when an item is made.
 */
#include "swf_support/SWFDefineEntries.h"

#include "stage/base/Assert.h"
#include "swf_support/SWFFrameContain.h"
#include "swf_support/SWFFrameQuad.h"
#include "swf_support/SWFTagEntries.h"

namespace stage {

SWFMatrix readSWFMatrix(SWFEntryReader& reader) {
    SWFMatrix m;
    reader.read(m.a);
    reader.read(m.d);
    reader.read(m.b);
    reader.read(m.c);
    reader.read(m.tx);
    reader.read(m.ty);
    return m;
}

bool SWFBitmapEntry::analysisCspFormat(SWFEntryReader& reader) {
    reader.read(m_uDefineID);
    // Declarators are evaluated left to right; reads placed directly in the Rect call would run in
    // an unspecified order.
    uint16_t x = reader.read<uint16_t>(), y = reader.read<uint16_t>();
    uint16_t w = reader.read<uint16_t>(), h = reader.read<uint16_t>();
    uint16_t ox = reader.read<uint16_t>(), oy = reader.read<uint16_t>();
    m_rect = Rect(x, y, w, h);
    m_offset = Point(ox, oy);
    return !reader.failed();
}

SWFFrameItem* SWFBitmapEntry::createFrameItem() {
    const Size texture = m_pControl->getTextureSize();
    // A zero texture size becomes 1 so that the divisions below stay finite.
    const float tw = texture.width > 0 ? texture.width : 1;
    const float th = texture.height > 0 ? texture.height : 1;
    const float x = m_rect.origin.x, y = m_rect.origin.y;
    const float w = m_rect.size.width, h = m_rect.size.height;
    const float ox = m_offset.x, oy = m_offset.y;

    V3F_C4B_T2F_C4F_Quad quad;
    quad.tl.vertices = {ox, oy, 0};
    quad.tr.vertices = {ox + w, oy, 0};
    quad.bl.vertices = {ox, oy + h, 0};
    quad.br.vertices = {ox + w, oy + h, 0};
    // A 20x10 region at (40, 30) in a 200x100 texture gets u from 0.2 to 0.3 and v from 0.3 to
    // 0.4.
    quad.tl.texCoords = {x / tw, y / th};
    quad.tr.texCoords = {(x + w) / tw, y / th};
    quad.bl.texCoords = {x / tw, (y + h) / th};
    quad.br.texCoords = {(x + w) / tw, (y + h) / th};

    // The quad has no matrix of its own; the container gives the shape something to position.
    SWFFrameContain* contain = SWFFrameContain::create();
    contain->addChild(0, SWFFrameQuad::create(quad));
    return contain;
}

bool SWFShapeEntry::analysisCspFormat(SWFEntryReader& reader) {
    reader.read(m_uDefineID);
    const uint16_t count = reader.read<uint16_t>();
    // Stopping on failure keeps a truncated file with a large count from adding thousands of empty
    // clips.
    for (uint16_t i = 0; i < count && !reader.failed(); ++i) {
        BitmapClip clip;
        reader.read(clip.bitmapID);
        clip.transform.setTransform(readSWFMatrix(reader));
        m_clips.push_back(clip);
    }
    return !reader.failed();
}

SWFFrameItem* SWFShapeEntry::createFrameItem() {
    SWFFrameContain* contain = SWFFrameContain::create();
    int depth = 0;
    for (const BitmapClip& clip : m_clips) {
        SWFDefineEntry* define = m_pControl->getHashDefine(clip.bitmapID);
        STAGE_ASSERT(define, "not defined!");
        SWFFrameContain* item = dynamic_cast<SWFFrameContain*>(define->createFrameItem());
        STAGE_ASSERT(item, "not valid type!");
        item->setMatrix(clip.transform, SWF_MATRIX_ALL);
        // Depth follows list order, so quads are emitted in the order of the file.
        contain->addChild(depth++, item);
    }
    return contain;
}

SWFSpriteEntry::~SWFSpriteEntry() {
    for (SWFTagEntry* tag : m_tags)
        tag->release();
}

bool SWFSpriteEntry::analysisCspFormat(SWFEntryReader& reader) {
    reader.read(m_uDefineID);
    const uint16_t count = reader.read<uint16_t>();
    for (uint16_t i = 0; i < count && !reader.failed(); ++i) {
        const uint16_t type = reader.read<uint16_t>();
        if (reader.failed())
            break;
        SWFTagEntry* tag = nullptr;
        switch (type) {
        case SWF_ENTRY_PLACE:
            tag = new SWFPlaceEntry(m_pControl);
            break;
        case SWF_ENTRY_REMOVE:
            tag = new SWFRemoveEntry(m_pControl);
            break;
        case SWF_ENTRY_SHOW:
            tag = new SWFShowEntry(m_pControl);
            break;
        default:
            reader.fail("data break!");
            return false;
        }
        m_tags.push_back(tag); // owned from here, so a failed body is released with us
        // The result can be ignored because the loop condition sees the reader's failure.
        tag->analysisCspFormat(reader);
    }
    return !reader.failed();
}

SWFFrameItem* SWFSpriteEntry::createFrameItem() {
    SWFFrameContain* contain = SWFFrameContain::create();
    // The deployer must be set first, since updateNextFrame reaches doNextFrame through it; the
    // new item then already shows its first frame.
    contain->setDeployer(this);
    contain->updateNextFrame();
    return contain;
}

void SWFSpriteEntry::doNextFrame(SWFFrameItem* item) {
    SWFFrameContain* contain = dynamic_cast<SWFFrameContain*>(item);
    STAGE_ASSERT(contain, "error!");
    // The frame index is the position of the next tag, not a frame number. With place, show,
    // place, show it goes 0, 2, 4, and the call that finds 4 restarts at 0.
    size_t index = static_cast<size_t>(contain->getFrameIndex());
    if (index >= m_tags.size()) {
        // On a restart the old children stay while the tags replay, and those still marked
        // afterwards are removed. A child whose mark was cleared by touchChild therefore survives
        // the loop.
        contain->markChildren();
        index = 0;
    }
    while (index < m_tags.size()) {
        if (m_tags[index++]->doDeployFrame(contain))
            break;
    }
    contain->setFrameIndex(static_cast<int>(index));
    contain->removeMarkedChildren();
}

} // namespace stage
