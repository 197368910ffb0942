/*
 * Builds pixel boxes whose right and top edges follow from origin and size, reads the one GL has
 * in force and intersects them.
 */
#include "stage/scene/ScissorBox.h"

#include <GLES2/gl2.h>
#include <algorithm>

namespace stage {

ScissorBox ScissorBox::make(int x, int y, int width, int height) {
    ScissorBox b;
    b.x = x;
    b.y = y;
    b.width = width;
    b.height = height;
    b.right = x + width;
    b.top = y + height;
    return b;
}

ScissorBox ScissorBox::fromCorners(int left, int bottom, int right, int top) {
    return make(left, bottom, right - left, top - bottom);
}

ScissorBox ScissorBox::current() {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(glIsEnabled(GL_SCISSOR_TEST) ? GL_SCISSOR_BOX : GL_VIEWPORT, box);
    return make(box[0], box[1], box[2], box[3]);
}

// Disjoint boxes give a negative size, which isEmpty reports: spans 0 to 10 and 20 to 30 give
// width -10.
ScissorBox ScissorBox::intersection(const ScissorBox& o) const {
    return fromCorners(std::max(x, o.x), std::max(y, o.y), std::min(right, o.right),
                       std::min(top, o.top));
}

} // namespace stage
