#pragma once
// Base classes of the objects a cspx file is parsed into: definitions (bitmaps, shapes,
// sprites) that make display-list items, and timeline tags that act on a container.
#include "stage/base/Ref.h"
#include "swf_support/SWFEntryReader.h"

namespace stage {

class SWFIControl;
class SWFFrameItem;
class SWFFrameContain;

// Entry types: high byte 0xFC, low byte the kind.
enum SWFEntryType : uint16_t {
    SWF_ENTRY_HEADER = 0xFC01,
    SWF_ENTRY_BITMAP = 0xFC02,
    SWF_ENTRY_SHAPE = 0xFC03,
    SWF_ENTRY_SPRITE = 0xFC04,
    SWF_ENTRY_PLACE = 0xFC06,
    SWF_ENTRY_REMOVE = 0xFC07,
    SWF_ENTRY_SHOW = 0xFC08,
};

constexpr uint16_t kSWFNoDefine = 0xFFFF;

class SWFEntry : public Ref {
public:
    explicit SWFEntry(SWFIControl* control) : m_pControl(control) {}
    // Reads the entry's body; false (with the reader failed) on malformed content.
    virtual bool analysisCspFormat(SWFEntryReader& reader) = 0;
    SWFIControl* getControl() const { return m_pControl; }

protected:
    SWFIControl* m_pControl; // the player, which outlives its entries
};

class SWFDefineEntry : public SWFEntry {
public:
    using SWFEntry::SWFEntry;
    virtual int getDefineID() { return m_uDefineID; }
    // A new autoreleased item of this definition; null when its parts are not defined.
    virtual SWFFrameItem* createFrameItem() = 0;

protected:
    uint16_t m_uDefineID = kSWFNoDefine;
};

class SWFTagEntry : public SWFEntry {
public:
    using SWFEntry::SWFEntry;
    // Applies the tag; true when it completes the frame.
    virtual bool doDeployFrame(SWFFrameContain* container) = 0;
};

} // namespace stage
