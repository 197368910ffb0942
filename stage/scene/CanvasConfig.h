#pragma once
// What a canvas draws for one node: a region of a texture (possibly stored rotated),
// placed at an offset in node space with flips and an external colour, and the quad
// computed from it. Setters mark the quad for recomputation only when a value changes;
// the quad is recomputed lazily by updateValid().
#include "stage/base/Color.h"
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"
#include "stage/gl/VertexTypes.h"

namespace stage {

class Texture2D;

class CanvasConfig : public Ref {
public:
    // Not retained: the owner keeps the texture alive.
    virtual Texture2D* getTexture() const { return m_pTexture; }
    virtual void setTexture(Texture2D* texture) { m_pTexture = texture; }
    // In texture points, as stored (before rotation).
    virtual const Rect& getTextureRect() const { return m_textureRect; }
    virtual void setTextureRect(const Rect& rect);
    // Lower-left corner of the quad in node space.
    virtual const Point& getOffset() const { return m_offset; }
    virtual void setOffset(const Point& offset);
    // A width or height that is not positive stands for the window's.
    virtual const Size& getContentSize() const { return m_contentSize; }
    virtual void setContentSize(const Size& size);
    virtual bool getRotated() const { return m_bRotated; }
    virtual void setRotated(bool rotated);
    virtual bool getFlipX() const { return m_bFlipX; }
    virtual void setFlipX(bool flip);
    virtual bool getFlipY() const { return m_bFlipY; }
    virtual void setFlipY(bool flip);
    virtual const Color4F& getExternalColor() const { return m_externalColor; }
    virtual void setExternalColor(const Color4F& color);
    virtual bool initWithTexture(Texture2D* texture, const Size& contentSize, const Rect& rect,
                                 const Point& offset, bool rotated, bool flipX, bool flipY,
                                 const Color4F& color);
    // One texel in texture coordinates: (1 / width, -1 / height).
    virtual Size getPixelSize() const;
    // Texture coordinate of a point given as fractions of the content size.
    virtual Point getTexFromRefPoint(const Point& ref) const;
    // Node-space position of a point given as fractions of the content size.
    virtual Point getVertexFromRefPoint(const Point& ref) const;
    virtual void getVertexTexCoords(Vertex3F vertices[4], Tex2F texCoords[4]) const;
    virtual void getExternalColorv(float color[4]) const;
    // False without a texture; otherwise fills in the window size for an empty content
    // size and recomputes the quad when needed.
    virtual bool updateValid();
    virtual void updateVertexTexCoords();

    bool isDirty() const { return m_bDirty; }

private:
    Texture2D* m_pTexture = nullptr;
    Rect m_textureRect;
    Point m_offset;
    Size m_contentSize;
    bool m_bRotated = false;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    Color4F m_externalColor;
    Vertex3F m_vertices[4];
    Tex2F m_texCoords[4];
    bool m_bDirty = true;
};

} // namespace stage
