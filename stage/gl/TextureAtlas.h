#pragma once
// Quads of textured, coloured vertices on one texture, drawn with one indexed draw
// (two triangles per quad). The quads live in client memory and are sent with every
// draw, so a context loss costs the atlas nothing. QuadAtlas holds quads of either
// vertex layout; TextureAtlas is the one of the plain quads, ExtendedTextureAtlas the
// one of the quads with a colour offset.
#include "stage/base/Ref.h"
#include "stage/gl/VertexTypes.h"

#include <GLES2/gl2.h>
#include <string>
#include <vector>

namespace stage {

class Texture2D;

template <typename Quad> class QuadAtlas : public Ref {
public:
    QuadAtlas() = default;
    ~QuadAtlas() override;
    bool initWithFile(const std::string& file, unsigned int capacity);
    bool initWithTexture(Texture2D* texture, unsigned int capacity);

    // Writes the quad at index (0 ... capacity - 1); the total grows to cover it.
    void updateQuad(const Quad& quad, unsigned int index);
    // Inserts at index (<= total), moving later quads up; the total must stay within
    // the capacity.
    void insertQuad(const Quad& quad, unsigned int index);
    void insertQuads(const Quad* quads, unsigned int index, unsigned int amount);
    // Moves the quad at oldIndex to newIndex, shifting the ones between.
    void insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex);
    void removeQuadAtIndex(unsigned int index);
    void removeQuadsAtIndex(unsigned int index, unsigned int amount);
    void removeAllQuads() { m_uTotalQuads = 0; }
    // Changes the capacity (quads beyond it are dropped); false when it cannot grow.
    bool resizeCapacity(unsigned int capacity);
    // Counts amount more quads (already written by the caller) as used.
    void increaseTotalQuadsWith(unsigned int amount);
    // Writes zero quads from index, amount of them.
    void fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount);

    // Draws the used quads / n quads from start. Every draw is counted.
    void drawQuads();
    void drawNumberOfQuads(unsigned int n);
    void drawNumberOfQuads(unsigned int n, unsigned int start);

    unsigned int getTotalQuads() const { return m_uTotalQuads; }
    unsigned int getCapacity() const { return static_cast<unsigned int>(m_quads.size()); }
    Texture2D* getTexture() const { return m_pTexture; }
    void setTexture(Texture2D* texture);
    Quad* getQuads() { return m_quads.data(); }
    const Quad* getQuads() const { return m_quads.data(); }

private:
    void setupIndices(unsigned int from);

    Texture2D* m_pTexture = nullptr;
    unsigned int m_uTotalQuads = 0;
    std::vector<Quad> m_quads;
    std::vector<GLushort> m_indices;
};

class TextureAtlas : public QuadAtlas<V3F_C4B_T2F_Quad> {
public:
    static TextureAtlas* create(const std::string& file, unsigned int capacity);
    static TextureAtlas* createWithTexture(Texture2D* texture, unsigned int capacity);
};

class ExtendedTextureAtlas : public QuadAtlas<V3F_C4B_T2F_C4F_Quad> {
public:
    static ExtendedTextureAtlas* createWithTexture(Texture2D* texture, unsigned int capacity);
};

extern template class QuadAtlas<V3F_C4B_T2F_Quad>;
extern template class QuadAtlas<V3F_C4B_T2F_C4F_Quad>;

} // namespace stage
