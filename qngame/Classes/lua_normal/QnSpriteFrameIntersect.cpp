#include "lua_normal/QnSpriteFrameIntersect.h"

#include "stage/scene/SpriteFrame.h"

#include <algorithm>

using stage::Point;
using stage::Rect;
using stage::Size;
using stage::SpriteFrame;

SpriteFrame* QnSpriteFrameIntersect(const SpriteFrame* frame, const Rect& rect, bool resize) {
    const Rect& texture = frame->getRect();
    const Size& original = frame->getOriginalSize();
    const float w = texture.size.width, h = texture.size.height;
    // Where the trimmed picture lies in the original-size space.
    const float left = (original.width - w) / 2 + frame->getOffset().x;
    const float bottom = (original.height - h) / 2 + frame->getOffset().y;

    const float x0 = std::max(rect.getMinX(), left), x1 = std::min(rect.getMaxX(), left + w);
    const float y0 = std::max(rect.getMinY(), bottom), y1 = std::min(rect.getMaxY(), bottom + h);
    const float iw = std::max(0.0f, x1 - x0), ih = std::max(0.0f, y1 - y0);
    // The part in picture coordinates: u from the left, v from the top.
    const float u0 = std::min(std::max(0.0f, x0 - left), w);
    const float v0 = std::min(std::max(0.0f, bottom + h - (y0 + ih)), h);

    // A rotated frame stores its picture turned a quarter clockwise: picture (u, v)
    // lies at (h - v, u) of the stored rectangle.
    Rect part = frame->isRotated()
                    ? Rect(texture.origin.x + (h - v0 - ih), texture.origin.y + u0, iw, ih)
                    : Rect(texture.origin.x + u0, texture.origin.y + v0, iw, ih);
    Size size = resize ? rect.size : original;
    Point origin = resize ? rect.origin : Point(0, 0);
    Point offset(x0 - origin.x + iw / 2 - size.width / 2, y0 - origin.y + ih / 2 - size.height / 2);

    SpriteFrame* copy = frame->clone();
    copy->setRect(part);
    copy->setOffset(offset);
    copy->setOriginalSize(size);
    return copy;
}
