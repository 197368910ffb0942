/*
 * Reads and applies the two timeline steps that change a container's children: placing or altering
 * the child at a depth, and removing it. Parsing fills in the fields, and the deploy methods apply
 * them to whichever container is passed in, so one entry can serve several playing copies.
 */
#include "swf_support/SWFTagEntries.h"

#include "stage/base/Assert.h"
#include "swf_support/SWFDefineEntries.h"
#include "swf_support/SWFFrameContain.h"

namespace stage {

Color4B swfColorMultiply(uint32_t packed) {
    // Red is the lowest byte and alpha the highest, so 0x80FFFFFF keeps the colours and gives
    // alpha 128.
    return Color4B(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF, packed >> 24);
}

Color4F swfColorAdd(uint32_t packed) {
    // A byte of 128 adds 1.0 and 255 adds about 1.99; the top byte is ignored and alpha gets no
    // offset.
    return Color4F((packed & 0xFF) / 128.f, ((packed >> 8) & 0xFF) / 128.f,
                   ((packed >> 16) & 0xFF) / 128.f, 0);
}

bool SWFPlaceEntry::analysisCspFormat(SWFEntryReader& reader) {
    const uint16_t flags = reader.read<uint16_t>();
    m_nDepth = flags & SWF_PLACE_DEPTH_MASK;
    m_bMove = flags & SWF_PLACE_MOVE;
    m_bHasCharacter = flags & SWF_PLACE_HAS_CHARACTER;
    m_bHasMatrix = flags & SWF_PLACE_HAS_MATRIX;
    m_bHasColor = flags & SWF_PLACE_HAS_COLOR;
    m_bHasName = flags & SWF_PLACE_HAS_NAME;
    // An optional field is read only when its flag is set, in this order, so a changed or missed
    // read would misplace the ones after it.
    if (m_bHasCharacter)
        reader.read(m_uCharacterID);
    if (m_bHasMatrix)
        m_transform.setTransform(readSWFMatrix(reader));
    if (m_bHasColor) {
        const uint32_t multiply = reader.read<uint32_t>();
        const uint32_t add = reader.read<uint32_t>();
        m_transform.setColors(swfColorMultiply(multiply), swfColorAdd(add));
    }
    if (m_bHasName) {
        const uint16_t offset = reader.read<uint16_t>();
        if (reader.failed())
            return false;
        const char* name = m_pControl->getHashString(offset);
        if (!name) {
            reader.fail("name outside the string table!");
            return false;
        }
        m_name = name;
    }
    return !reader.failed();
}

bool SWFPlaceEntry::doDeployFrame(SWFFrameContain* container) {
    SWFFrameContain* existing = dynamic_cast<SWFFrameContain*>(container->getChild(m_nDepth));

    SWFItemTransform remembered;
    std::string rememberedName;
    // Saved before the old child is removed below, after which it may no longer exist.
    if (m_bMove && existing) {
        existing->getMatrix(remembered, SWF_MATRIX_ALL);
        rememberedName = existing->getName();
    }

    // Placing the same character again without the move flag keeps the existing child; with the
    // flag, a character brings in a new item even when the ID is equal.
    const bool replace =
        m_bHasCharacter && (m_bMove || !existing || existing->getDeployId() != m_uCharacterID);
    if (replace) {
        if (existing)
            container->removeChild(m_nDepth);
        SWFDefineEntry* define = m_pControl->getHashDefine(m_uCharacterID);
        STAGE_ASSERT(define, "not defined!");
        SWFFrameContain* item = dynamic_cast<SWFFrameContain*>(define->createFrameItem());
        STAGE_ASSERT(item, "not valid type!");
        item->setDeployId(m_uCharacterID);
        container->addChild(m_nDepth, item);
    }

    SWFFrameContain* child = dynamic_cast<SWFFrameContain*>(container->getChild(m_nDepth));
    STAGE_ASSERT(child, "child none!");
    container->touchChild(m_nDepth);

    // Only a replacement with the move flag inherits: given a matrix but no colour or name, the
    // new item takes that matrix and the old child's colour and name. If the depth was empty, the
    // inherited values are the defaults.
    const bool carry = m_bMove && replace;
    if (m_bHasMatrix)
        child->setMatrix(m_transform, SWF_MATRIX_MATRIX);
    else if (carry)
        child->setMatrix(remembered, SWF_MATRIX_MATRIX);
    if (m_bHasColor)
        child->setMatrix(m_transform, SWF_MATRIX_COLOR);
    else if (carry)
        child->setMatrix(remembered, SWF_MATRIX_COLOR);
    if (m_bHasName)
        child->setName(m_name);
    else if (carry)
        child->setName(rememberedName);
    return false;
}

bool SWFRemoveEntry::analysisCspFormat(SWFEntryReader& reader) {
    m_nDepth = reader.read<uint16_t>();
    return !reader.failed();
}

bool SWFRemoveEntry::doDeployFrame(SWFFrameContain* container) {
    STAGE_ASSERT(container->getChild(m_nDepth), "child invalid!");
    container->removeChild(m_nDepth);
    return false;
}

} // namespace stage
