#pragma once
// The sprite frame's intersect operation: a copy of a frame restricted to a rectangle
// of its original-size space (x to the right, y upwards from the bottom-left corner of
// the untrimmed picture), with the texture rectangle and the offset adjusted. With
// resize the copy's original size becomes the rectangle's size; otherwise it keeps the
// frame's. A rectangle that misses the picture gives an empty texture rectangle.
namespace stage {
class Rect;
class SpriteFrame;
} // namespace stage

// An autoreleased copy of frame restricted to rect.
stage::SpriteFrame* QnSpriteFrameIntersect(const stage::SpriteFrame* frame, const stage::Rect& rect,
                                           bool resize);
