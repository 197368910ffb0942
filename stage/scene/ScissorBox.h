#pragma once
// An integer rectangle of render-target pixels, as glScissor takes it, with its right
// and top edges kept beside the origin for the overlap tests of clipping.
namespace stage {

struct ScissorBox {
    int x = 0, y = 0, width = 0, height = 0;
    int right = 0, top = 0;

    static ScissorBox make(int x, int y, int width, int height);
    static ScissorBox fromCorners(int left, int bottom, int right, int top);
    // The box in force: the scissor box while the scissor test is on, else the viewport.
    static ScissorBox current();

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool overlaps(const ScissorBox& o) const {
        return x < o.right && y < o.top && o.x < right && o.y < top;
    }
    ScissorBox intersection(const ScissorBox& o) const;
};

} // namespace stage
