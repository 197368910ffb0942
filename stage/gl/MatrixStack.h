#pragma once
// Column-major 4x4 matrices and the model-view and projection stacks that drawing
// reads (the uniform "CC_MVPMatrix" of the built-in programs is projection * model-view).
#include "stage/base/AffineTransform.h"

#include <vector>

namespace stage {

struct Mat4 {
    float m[16];

    static Mat4 identity();
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ,
                             float farZ);
    static Mat4 fromAffine(const AffineTransform& t);
    static Mat4 scaling(float sx, float sy, float sz);
    static Mat4 translation(float x, float y, float z);
    Mat4 operator*(const Mat4& o) const;
    // The 2D affine part (ignores z).
    AffineTransform toAffine() const;
};

enum MatrixMode { MATRIX_MODELVIEW = 0, MATRIX_PROJECTION = 1 };

class MatrixStack {
public:
    static MatrixStack* shared();

    void matrixMode(MatrixMode mode) { m_mode = mode; }
    void push();
    void pop();
    void loadIdentity();
    void load(const Mat4& m);
    void multiply(const Mat4& m);
    const Mat4& top(MatrixMode mode) const;
    const Mat4& top() const { return top(m_mode); }
    // projection * model-view.
    Mat4 mvp() const;
    // Forgets every pushed matrix (used after a context loss).
    void reset();

private:
    MatrixStack();
    std::vector<Mat4>& stack() { return m_mode == MATRIX_MODELVIEW ? m_modelView : m_projection; }
    MatrixMode m_mode = MATRIX_MODELVIEW;
    std::vector<Mat4> m_modelView;
    std::vector<Mat4> m_projection;
};

} // namespace stage
