#pragma once
// A handle on one quad inside someone else's quad buffer (the buffer outlives it).
#include "stage/base/Color.h"
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"
#include "stage/gl/VertexTypes.h"

namespace stage {

class Quad : public Ref {
public:
    static Quad* create(V3F_C4B_T2F_C4F_Quad* quad);

    // The colour and opacity of all four vertices.
    void setColor(const Color3B& colour, uint8_t opacity);
    // Corners of rect, z = 0.
    void setVertexRect(const Rect& rect);
    // Texture coordinates of rect in a texture of textureSize pixels (rows top-down).
    void setTextureRect(const Rect& rect, const Size& textureSize);
    V3F_C4B_T2F_C4F_Quad* getQuad() const { return m_quad; }

private:
    V3F_C4B_T2F_C4F_Quad* m_quad = nullptr;
};

} // namespace stage
