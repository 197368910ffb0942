// Methods added to the bound sprite-frame type.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnScriptObjects.h"
#include "lua_normal/QnSpriteFrameIntersect.h"
#include "stage/gl/Texture2D.h"
#include "stage/scene/SpriteFrame.h"
#include "stage/script/ObjectRecords.h"

using stage::Rect;
using stage::SpriteFrame;

namespace {
const char* const kFrameType = "SpriteFrame";

SpriteFrame* checkFrame(lua_State* L) {
    return qnCheck<SpriteFrame>(L, 1, kFrameType);
}

int pushFrame(lua_State* L, SpriteFrame* frame) {
    stage::pushRefObject(L, frame, kFrameType);
    return 1;
}

// resizeIndex is the stack position of the flag, not the flag itself; an argument left out reads
// as false.
int pushMerged(lua_State* L, SpriteFrame* frame, const Rect& rect, int resizeIndex) {
    return pushFrame(L, QnSpriteFrameIntersect(frame, rect, lua_toboolean(L, resizeIndex)));
}
} // namespace

int qn_lua_frame_getRectInArray(lua_State* L) {
    const Rect& r = checkFrame(L)->getRect();
    return qnPushNumbers(L, {r.origin.x, r.origin.y, r.size.width, r.size.height});
}

// Reads the texture from argument 2 and x, y, width and height from 3 to 6; argument 1 is not
// used.
int qn_lua_frame_createWithTextureAndRectInArray(lua_State* L) {
    auto* texture = static_cast<stage::Texture2D*>(qnToBound(L, 2, "Texture2D"));
    // Without a texture the script gets nil and no frame is created.
    if (!texture) {
        lua_pushnil(L);
        return 1;
    }
    Rect rect(qnNumber(L, 3), qnNumber(L, 4), qnNumber(L, 5), qnNumber(L, 6));
    return pushFrame(L, SpriteFrame::createWithTexture(texture, rect));
}

// Treats the offset as the centre of the frame and steps back half the size to reach the origin:
// size 40 by 20 with offset (3, -2) gives (-17, -12, 40, 20). Without a frame the default
// rectangle is pushed.
int qn_lua_frame_getDisplayRect(lua_State* L) {
    auto* frame = static_cast<SpriteFrame*>(qnToBound(L, 1, kFrameType));
    Rect rect;
    if (frame) {
        const stage::Size& size = frame->getRect().size;
        const stage::Point& offset = frame->getOffset();
        rect = Rect(offset.x - size.width / 2, offset.y - size.height / 2, size.width, size.height);
    }
    qnPushRect(L, rect);
    return 1;
}

int qn_lua_frame_mergeRect(lua_State* L) {
    SpriteFrame* frame = checkFrame(L);
    auto* rect = static_cast<Rect*>(qnToBound(L, 2, "Rect"));
    // With no rectangle to merge, the script gets the same frame back, not a copy.
    if (!rect)
        return pushFrame(L, frame);
    return pushMerged(L, frame, *rect, 3);
}

// Does the work of mergeRect with the rectangle spread over arguments 2 to 5, which moves the
// resize flag from 3 to 6.
int qn_lua_frame_mergeRectInArray(lua_State* L) {
    SpriteFrame* frame = checkFrame(L);
    Rect rect(qnNumber(L, 2), qnNumber(L, 3), qnNumber(L, 4), qnNumber(L, 5));
    return pushMerged(L, frame, rect, 6);
}

int qn_lua_frame_getOriginalSizeInArray(lua_State* L) {
    const stage::Size& size = checkFrame(L)->getOriginalSize();
    return qnPushNumbers(L, {size.width, size.height});
}

int qn_lua_frame_copy(lua_State* L) {
    return pushFrame(L, checkFrame(L)->clone());
}
