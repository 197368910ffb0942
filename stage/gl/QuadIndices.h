#pragma once
// Indices that draw quads of four vertices (upper-left, lower-left, upper-right,
// lower-right) as two triangles each: quad i uses 4i, 4i+1, 4i+2 and 4i+1, 4i+2, 4i+3.
#include <GLES2/gl2.h>

namespace stage {

// Writes the six indices of quads first ... first + count - 1 (vertex numbers must stay
// below 65536).
inline void writeQuadIndices(GLushort* indices, unsigned int first, unsigned int count) {
    for (unsigned int q = first; q < first + count; ++q) {
        const GLushort base = static_cast<GLushort>(q * 4);
        GLushort* out = indices + static_cast<size_t>(q - first) * 6;
        out[0] = base;
        out[1] = static_cast<GLushort>(base + 1);
        out[2] = static_cast<GLushort>(base + 2);
        out[3] = static_cast<GLushort>(base + 1);
        out[4] = static_cast<GLushort>(base + 2);
        out[5] = static_cast<GLushort>(base + 3);
    }
}

} // namespace stage
