#pragma once
// Vertex layouts shared by the drawing code. A quad's four vertices are stored in the
// order upper-left, lower-left, upper-right, lower-right.
#include "stage/base/Color.h"

namespace stage {

struct Vertex2F {
    float x = 0, y = 0;
};

struct Vertex3F {
    float x = 0, y = 0, z = 0;
};

struct Tex2F {
    float u = 0, v = 0;
};

// Position, colour (normalised bytes) and texture coordinate: 24 bytes.
struct V3F_C4B_T2F {
    Vertex3F vertices;
    Color4B colors;
    Tex2F texCoords;
};

struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

// The extended vertex: V3F_C4B_T2F plus a colour offset (normalised floats) added to
// the texel, scaled by its alpha: 40 bytes.
struct V3F_C4B_T2F_C4F {
    Vertex3F vertices;
    Color4B colors;
    Tex2F texCoords;
    Color4F offsets{0, 0, 0, 0};
};

struct V3F_C4B_T2F_C4F_Quad {
    V3F_C4B_T2F_C4F tl;
    V3F_C4B_T2F_C4F bl;
    V3F_C4B_T2F_C4F tr;
    V3F_C4B_T2F_C4F br;
};

static_assert(sizeof(V3F_C4B_T2F_C4F) == 40, "vertex layout is read by glVertexAttribPointer");
static_assert(sizeof(V3F_C4B_T2F_C4F_Quad) == 160, "quads are packed back to back");
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout is read by glVertexAttribPointer");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "quads are packed back to back");

} // namespace stage
