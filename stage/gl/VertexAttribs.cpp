/*
 * Describes interleaved vertices to GL by adding each member's offset to the address of the first
 * vertex; the attribute arrays are not enabled here.
 */
#include "stage/gl/VertexAttribs.h"

#include "stage/gl/GLProgram.h"

#include <cstddef>

namespace stage {

namespace {

// Both layouts start with the same position, colour and texture coordinate.
template <typename Vertex> void setCommonPointers(const Vertex* first) {
    constexpr GLsizei stride = sizeof(Vertex);
    const char* base = reinterpret_cast<const char*>(first);
    // GL reads client memory when it draws, so the vertices must stay alive until then, and no
    // array buffer may be bound, or the address would count as an offset into it.
    glVertexAttribPointer(kVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(Vertex, vertices));
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(Vertex, colors));
    glVertexAttribPointer(kVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(Vertex, texCoords));
}

} // namespace

void setVertexAttribPointers(const V3F_C4B_T2F* first) {
    setCommonPointers(first);
}

void setVertexAttribPointers(const V3F_C4B_T2F_C4F* first) {
    setCommonPointers(first);
    glVertexAttribPointer(kVertexAttrib_Offset, 4, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F_C4F),
                          reinterpret_cast<const char*>(first) +
                              offsetof(V3F_C4B_T2F_C4F, offsets));
}

} // namespace stage
