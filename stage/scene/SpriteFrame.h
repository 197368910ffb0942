#pragma once
// A piece of a texture that a sprite shows: the rectangle in texture pixels, whether it
// is stored rotated 90 degrees clockwise, the offset of its centre from the centre of
// the untrimmed picture and the untrimmed (original) size.
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <string>

namespace stage {

class Texture2D;

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated,
                               const Point& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Point& offset, const Size& originalSize);
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize);
    // The texture is loaded through the texture cache when first asked for.
    bool initWithTextureFilename(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize);
    SpriteFrame* clone() const;

    const Rect& getRect() const { return m_obRect; }
    void setRect(const Rect& rect) { m_obRect = rect; }
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool rotated) { m_bRotated = rotated; }
    const Point& getOffset() const { return m_obOffset; }
    void setOffset(const Point& offset) { m_obOffset = offset; }
    const Size& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const Size& size) { m_obOriginalSize = size; }
    // Null when the texture file cannot be loaded.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

private:
    Rect m_obRect;
    bool m_bRotated = false;
    Point m_obOffset;
    Size m_obOriginalSize;
    Texture2D* m_pobTexture = nullptr;
    std::string m_strTextureFilename;
};

} // namespace stage
