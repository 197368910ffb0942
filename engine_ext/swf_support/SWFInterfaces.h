#pragma once
// What entries, items and their owner see of one another.
#include "stage/base/Geometry.h"
#include "stage/gl/VertexTypes.h"

namespace stage {

class SWFDefineEntry;
class SWFFrameItem;

// The player as its entries see it while loading and while items are made.
class SWFIControl {
public:
    virtual ~SWFIControl() = default;
    // The texture's size in pixels, (0, 0) without one.
    virtual Size getTextureSize() = 0;
    // The string at offset in the string table; null when it does not end inside the
    // file, and outside loading.
    virtual const char* getHashString(int offset) = 0;
    virtual SWFDefineEntry* getHashDefine(int id) = 0;
};

// A timeline that advances a container by one frame.
class SWFIDeploy {
public:
    virtual ~SWFIDeploy() = default;
    virtual void doNextFrame(SWFFrameItem* item) = 0;
};

// Where the quads of a transform pass go.
class SWFIRender {
public:
    virtual ~SWFIRender() = default;
    virtual V3F_C4B_T2F_C4F_Quad* addQuad() = 0;
};

} // namespace stage
