/*
 * Builds matrices whose element (row, col) is m[col * 4 + row] and keeps two stacks of them.
 * Changes go to the stack chosen by the current mode, while mvp() reads both tops whatever the
 * mode. Each stack starts with one identity matrix, so there is a top to read.
 */
#include "stage/gl/MatrixStack.h"

#include "stage/base/Assert.h"

#include <cstring>

namespace stage {

Mat4 Mat4::identity() {
    Mat4 r;
    memset(r.m, 0, sizeof r.m);
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o = identity();
    // With l = 0 and r = 480, m[0] is 2 / 480 and m[12] is -1, so x = 0 maps to -1 and x = 480 to
    // 1.
    o.m[0] = 2.0f / (r - l);
    o.m[5] = 2.0f / (t - b);
    o.m[10] = -2.0f / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::fromAffine(const AffineTransform& t) {
    Mat4 o = identity();
    o.m[0] = t.a;
    o.m[1] = t.b;
    o.m[4] = t.c;
    o.m[5] = t.d;
    o.m[12] = t.tx;
    o.m[13] = t.ty;
    return o;
}

Mat4 Mat4::scaling(float sx, float sy, float sz) {
    Mat4 o = identity();
    o.m[0] = sx;
    o.m[5] = sy;
    o.m[10] = sz;
    return o;
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 o = identity();
    o.m[12] = x;
    o.m[13] = y;
    o.m[14] = z;
    return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            // Row of this matrix times column of o, so the product applies o to a vector first and
            // this matrix second.
            for (int k = 0; k < 4; ++k)
                s += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = s;
        }
    return r;
}

AffineTransform Mat4::toAffine() const {
    return AffineTransform::make(m[0], m[1], m[4], m[5], m[12], m[13]);
}

MatrixStack* MatrixStack::shared() {
    static MatrixStack s;
    return &s;
}

MatrixStack::MatrixStack() {
    reset();
}

void MatrixStack::reset() {
    m_modelView.assign(1, Mat4::identity());
    m_projection.assign(1, Mat4::identity());
    m_mode = MATRIX_MODELVIEW;
}

void MatrixStack::push() {
    // Starts the new level as a copy, so later changes build on the current matrix and pop()
    // undoes them.
    stack().push_back(stack().back());
}

void MatrixStack::pop() {
    STAGE_ASSERT(stack().size() > 1, "matrix stack underflow");
    stack().pop_back();
}

void MatrixStack::loadIdentity() {
    stack().back() = Mat4::identity();
}
void MatrixStack::load(const Mat4& m) {
    stack().back() = m;
}
void MatrixStack::multiply(const Mat4& m) {
    // Multiplying on the right makes m act before what is already there: a child's transform works
    // inside its parent's space.
    stack().back() = stack().back() * m;
}

const Mat4& MatrixStack::top(MatrixMode mode) const {
    return mode == MATRIX_MODELVIEW ? m_modelView.back() : m_projection.back();
}

Mat4 MatrixStack::mvp() const {
    return m_projection.back() * m_modelView.back();
}

} // namespace stage
