/*
 * Models three timeline tags as SWFTagEntry subclasses, each split into a parsing step and a
 * deploying step. analysisCspFormat takes the tag's data from a reader, and doDeployFrame then
 * works on a frame container. Until parsing has run, the getters return the in-class defaults:
 * depth 0, every flag false and no name.
 */
#pragma once
// Timeline tags: place (or modify) an item at a depth, remove it, end the frame.
#include "swf_support/SWFEntry.h"
#include "swf_support/SWFItemTransform.h"

#include <string>

namespace stage {

// Bits of a place tag's flags word.
enum SWFPlaceFlags : uint16_t {
    // The depth shares the word with the flags, so it can only be 0 to 255: 0x6005 & 0x00FF gives
    // depth 5, and the remaining 0x6000 is matrix plus character.
    SWF_PLACE_DEPTH_MASK = 0x00FF,
    SWF_PLACE_HAS_NAME = 0x0800,
    SWF_PLACE_HAS_COLOR = 0x1000,
    SWF_PLACE_HAS_MATRIX = 0x2000,
    SWF_PLACE_HAS_CHARACTER = 0x4000,
    SWF_PLACE_MOVE = 0x8000,
};

class SWFPlaceEntry : public SWFTagEntry {
public:
    using SWFTagEntry::SWFTagEntry;
    bool analysisCspFormat(SWFEntryReader& reader) override;
    bool doDeployFrame(SWFFrameContain* container) override;

    int getDepth() const { return m_nDepth; }
    bool isMove() const { return m_bMove; }
    bool hasCharacter() const { return m_bHasCharacter; }
    uint16_t getCharacterID() const { return m_uCharacterID; }
    bool hasMatrix() const { return m_bHasMatrix; }
    bool hasColor() const { return m_bHasColor; }
    const SWFItemTransform& getTransform() const { return m_transform; }
    bool hasName() const { return m_bHasName; }
    const std::string& getName() const { return m_name; }

private:
    int m_nDepth = 0;
    bool m_bMove = false;
    bool m_bHasCharacter = false;
    // Starts as kSWFNoDefine rather than 0; hasCharacter() tells whether the tag carried an ID.
    uint16_t m_uCharacterID = kSWFNoDefine;
    bool m_bHasMatrix = false;
    bool m_bHasColor = false;
    SWFItemTransform m_transform;
    bool m_bHasName = false;
    std::string m_name;
};

class SWFRemoveEntry : public SWFTagEntry {
public:
    using SWFTagEntry::SWFTagEntry;
    bool analysisCspFormat(SWFEntryReader& reader) override;
    bool doDeployFrame(SWFFrameContain* container) override;
    int getDepth() const { return m_nDepth; }

private:
    int m_nDepth = 0;
};

class SWFShowEntry : public SWFTagEntry {
public:
    using SWFTagEntry::SWFTagEntry;
    // Takes nothing from the reader, so it fails only if the reader had already failed.
    bool analysisCspFormat(SWFEntryReader& reader) override { return !reader.failed(); }
    bool doDeployFrame(SWFFrameContain*) override { return true; }
};

// Colour add bytes mean byte / 128 in normalised units; the alpha byte is ignored.
Color4F swfColorAdd(uint32_t packed);
Color4B swfColorMultiply(uint32_t packed);

} // namespace stage
