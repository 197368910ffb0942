/*
 * Holds the description of one picture inside a texture, together with either the texture itself
 * or the name of the file to load it from. With a file name, the texture stays null until it is
 * first asked for, then is fetched through the texture cache and retained. The setter and the
 * destructor keep the reference count balanced.
 */
#include "stage/scene/SpriteFrame.h"

#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/platform/Log.h"

namespace stage {
SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    // A frame given by its rectangle alone counts as untrimmed: not rotated, no offset, and an
    // original size equal to the rectangle's.
    return create(textureFile, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize) {
    return createAutoreleased<SpriteFrame>([&](SpriteFrame* f) {
        return f->initWithTextureFilename(textureFile, rect, rotated, offset, originalSize);
    });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Point& offset, const Size& originalSize) {
    return createAutoreleased<SpriteFrame>([&](SpriteFrame* f) {
        return f->initWithTexture(texture, rect, rotated, offset, originalSize);
    });
}

SpriteFrame::~SpriteFrame() {
    releaseAndClear(m_pobTexture);
}

// A null texture is accepted and still reports success; getTexture then returns null unless a file
// name is set.
bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                  const Point& offset, const Size& originalSize) {
    setTexture(texture);
    m_obRect = rect;
    m_bRotated = rotated;
    m_obOffset = offset;
    m_obOriginalSize = originalSize;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& textureFile, const Rect& rect,
                                          bool rotated, const Point& offset,
                                          const Size& originalSize) {
    // Drops the earlier texture, as getTexture would otherwise go on returning it and not load the
    // new file.
    releaseAndClear(m_pobTexture);
    m_strTextureFilename = textureFile;
    m_obRect = rect;
    m_bRotated = rotated;
    m_obOffset = offset;
    m_obOriginalSize = originalSize;
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* copy = new SpriteFrame();
    copy->initWithTextureFilename(m_strTextureFilename, m_obRect, m_bRotated, m_obOffset,
                                  m_obOriginalSize);
    // Has to follow the initialisation, which clears the texture. The copy shares a texture
    // already loaded, or stays unloaded if this frame is.
    copy->setTexture(m_pobTexture);
    copy->autorelease();
    return copy;
}

Texture2D* SpriteFrame::getTexture() {
    // A failed load leaves the pointer null, so the next call tries again and logs again.
    if (!m_pobTexture && !m_strTextureFilename.empty()) {
        setTexture(TextureCache::sharedTextureCache()->addImage(m_strTextureFilename));
        if (!m_pobTexture)
            logPrint(LOG_ERROR, "SpriteFrame", "texture \"%s\" not available",
                     m_strTextureFilename.c_str());
    }
    return m_pobTexture;
}

// Leaves the file name alone: after setting null on a frame with a file name, the next getTexture
// loads from that file.
void SpriteFrame::setTexture(Texture2D* texture) {
    assignRetained(m_pobTexture, texture);
}

} // namespace stage
