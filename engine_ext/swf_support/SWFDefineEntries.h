#pragma once
// The definitions of a cspx file: atlas regions (bitmaps), lists of placed bitmaps
// (shapes) and timelines (sprites, and the main timeline).
#include "swf_support/SWFEntry.h"
#include "swf_support/SWFInterfaces.h"
#include "swf_support/SWFItemTransform.h"

#include <vector>

namespace stage {

class SWFBitmapEntry : public SWFDefineEntry {
public:
    using SWFDefineEntry::SWFDefineEntry;
    bool analysisCspFormat(SWFEntryReader& reader) override;
    SWFFrameItem* createFrameItem() override;

    const Rect& getRect() const { return m_rect; }
    const Point& getOffset() const { return m_offset; }

private:
    Rect m_rect;
    Point m_offset;
};

struct BitmapClip {
    uint16_t bitmapID = kSWFNoDefine;
    SWFItemTransform transform;
};

class SWFShapeEntry : public SWFDefineEntry {
public:
    using SWFDefineEntry::SWFDefineEntry;
    bool analysisCspFormat(SWFEntryReader& reader) override;
    SWFFrameItem* createFrameItem() override;

    const std::vector<BitmapClip>& getClips() const { return m_clips; }

private:
    std::vector<BitmapClip> m_clips;
};

class SWFTagEntry;

class SWFSpriteEntry : public SWFDefineEntry, public SWFIDeploy {
public:
    using SWFDefineEntry::SWFDefineEntry;
    ~SWFSpriteEntry() override;
    bool analysisCspFormat(SWFEntryReader& reader) override;
    SWFFrameItem* createFrameItem() override;
    void doNextFrame(SWFFrameItem* item) override;

    const std::vector<SWFTagEntry*>& getTags() const { return m_tags; }

private:
    std::vector<SWFTagEntry*> m_tags; // retained
};

// Reads a matrix in file order: a, d, b, c, tx, ty.
SWFMatrix readSWFMatrix(SWFEntryReader& reader);

} // namespace stage
