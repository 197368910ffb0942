#pragma once
// A 2D GL texture: made from a decoded image, from raw pixels or from text. It knows its
// size in pixels and its content size, its pixel format and whether its colours carry
// premultiplied alpha. Every live texture is registered so that after a context loss it
// can be marked invalid and rebuilt by the restorer it was given.
#include "stage/base/Color.h"
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <GLES2/gl2.h>
#include <functional>
#include <string>

namespace stage {

class GLProgram;
class Image;
struct TextStyle;

enum Texture2DPixelFormat {
    kTexture2DPixelFormat_RGBA8888,
    kTexture2DPixelFormat_RGB888,
    kTexture2DPixelFormat_RGB565,
    kTexture2DPixelFormat_A8,
    kTexture2DPixelFormat_I8,
    kTexture2DPixelFormat_AI88,
    kTexture2DPixelFormat_RGBA4444,
    kTexture2DPixelFormat_RGB5A1,
    kTexture2DPixelFormat_Default = kTexture2DPixelFormat_RGBA8888,
};

struct TexParams {
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
};

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // Uploads tightly packed pixels of the given format, rows top-down (the first row is
    // at t = 0, which sprites show at the top); null data gives a cleared texture.
    // contentSize is the part of the texture that holds the picture, in points.
    bool initWithData(const void* data, Texture2DPixelFormat format, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const Size& contentSize);
    // Uploads a decoded image, converted to the default alpha format when it has alpha
    // (RGB888 otherwise).
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, Texture2DPixelFormat format);
    // Renders text through the platform text renderer (premultiplied).
    bool initWithString(const std::string& text, const TextStyle& style);

    // Draws the texture with its content size at a point or stretched into a rectangle.
    void drawAtPoint(const Point& point);
    void drawInRect(const Rect& rect);

    void setTexParameters(const TexParams& params);
    // Linear filtering.
    void setAntiAliasTexParameters();
    // Nearest filtering.
    void setAliasTexParameters();

    GLuint getName() const { return m_uName; }
    Texture2DPixelFormat getPixelFormat() const { return m_ePixelFormat; }
    unsigned int getPixelsWide() const { return m_uPixelsWide; }
    unsigned int getPixelsHigh() const { return m_uPixelsHigh; }
    const Size& getContentSize() const { return m_tContentSize; }
    const Size& getContentSizeInPixels() const { return m_tContentSize; }
    // Texture coordinate of the content's right and top edges.
    float getMaxS() const { return m_fMaxS; }
    float getMaxT() const { return m_fMaxT; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    void setHasPremultipliedAlpha(bool premultiplied) { m_bHasPremultipliedAlpha = premultiplied; }
    GLProgram* getShaderProgram() const { return m_pShaderProgram; }
    void setShaderProgram(GLProgram* program) { m_pShaderProgram = program; }
    unsigned int bitsPerPixelForFormat() const { return bitsPerPixelForFormat(m_ePixelFormat); }
    static unsigned int bitsPerPixelForFormat(Texture2DPixelFormat format);
    static const char* stringForFormat(Texture2DPixelFormat format);

    // Format for images with alpha (RGBA8888 unless changed).
    static void setDefaultAlphaPixelFormat(Texture2DPixelFormat format);
    static Texture2DPixelFormat defaultAlphaPixelFormat();
    // Whether PVR images carry premultiplied alpha (set by the application at launch).
    static void PVRImagesHavePremultipliedAlpha(bool premultiplied);
    static bool PVRImagesHavePremultipliedAlpha();

    // Context loss. The restorer rebuilds the texture in place (it calls one of the
    // init operations again); textures from files, text and the texture cache set one
    // themselves. A texture without a restorer comes back cleared to transparent.
    using Restorer = std::function<bool(Texture2D*)>;
    void setRestorer(Restorer restorer) { m_restorer = std::move(restorer); }
    bool hasRestorer() const { return static_cast<bool>(m_restorer); }
    // The GL name died with its context: forget it without calling GL.
    void invalidate();
    bool isInvalid() const { return m_bInvalid; }
    // Rebuilds an invalid texture; false when it could not be restored.
    bool restore();
    // Every live texture.
    static void invalidateAllTextures();
    static void restoreAllTextures();
    static unsigned int liveTextureCount();

private:
    void releaseName();
    void applyTexParameters();

    GLuint m_uName = 0;
    Texture2DPixelFormat m_ePixelFormat = kTexture2DPixelFormat_Default;
    unsigned int m_uPixelsWide = 0;
    unsigned int m_uPixelsHigh = 0;
    Size m_tContentSize;
    float m_fMaxS = 0;
    float m_fMaxT = 0;
    bool m_bHasPremultipliedAlpha = false;
    bool m_bInvalid = false;
    TexParams m_texParams;
    GLProgram* m_pShaderProgram = nullptr;
    Restorer m_restorer;
};

} // namespace stage
