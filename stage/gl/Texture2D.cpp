/*
 * Uploads pixels to a GL texture, draws it as one quad and brings it back after the GL context is
 * lost. The image and text initialisers end in initWithData, which creates the GL name and records
 * size, format, content extent and default program. Each object joins a shared set on construction
 * and leaves it on destruction. Recovery walks that set twice: invalidateAllTextures forgets the
 * dead names, then restoreAllTextures rebuilds the invalid textures through their restorer or as
 * cleared ones.
 */
#include "stage/gl/Texture2D.h"

#include "stage/gl/DrawStats.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/TexturePixels.h"
#include "stage/io/Image.h"
#include "stage/io/TextImage.h"
#include "stage/platform/Log.h"

#include <set>

namespace stage {
namespace {
const char* const kTag = "Texture2D";

Texture2DPixelFormat s_defaultAlphaPixelFormat = kTexture2DPixelFormat_Default;
bool s_PVRHavePremultipliedAlpha = false;

// Every live texture, for the context-loss paths. GL thread only. Never destroyed: a
// texture may still be released while the process exits (by an object destroyed after
// this set would be).
std::set<Texture2D*>& liveTextures() {
    static auto* textures = new std::set<Texture2D*>();
    return *textures;
}

struct GLFormat {
    GLenum format;
    GLenum type;
};

// OpenGL ES 2 wants the internal format equal to the client format, so initWithData passes the
// format field for both. RGBA8888 shares the final return with values outside the enum.
GLFormat glFormatFor(Texture2DPixelFormat format) {
    switch (format) {
    case kTexture2DPixelFormat_RGB888:
        return {GL_RGB, GL_UNSIGNED_BYTE};
    case kTexture2DPixelFormat_RGB565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case kTexture2DPixelFormat_A8:
        return {GL_ALPHA, GL_UNSIGNED_BYTE};
    case kTexture2DPixelFormat_I8:
        return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case kTexture2DPixelFormat_AI88:
        return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    case kTexture2DPixelFormat_RGBA4444:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case kTexture2DPixelFormat_RGB5A1:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case kTexture2DPixelFormat_RGBA8888:
        break;
    }
    return {GL_RGBA, GL_UNSIGNED_BYTE};
}

// The largest alignment GL may assume for rows of that many bytes.
GLint unpackAlignment(size_t rowBytes) {
    // An RGB888 row 3 pixels wide has 9 bytes and gets 1; with GL's default of 4, GL would look
    // for each row 12 bytes after the last and read skewed pixels. An RGB565 row of that width has
    // 6 bytes and gets 2.
    if (rowBytes % 8 == 0)
        return 8;
    if (rowBytes % 4 == 0)
        return 4;
    if (rowBytes % 2 == 0)
        return 2;
    return 1;
}
} // namespace

// These values reach GL with the first upload. GL's default minifying filter expects mipmaps, but
// initWithData uploads level 0 alone, so a filter without mipmaps is needed. Clamping also lets
// sizes that are not powers of two work in OpenGL ES 2.
Texture2D::Texture2D() : m_texParams{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE} {
    liveTextures().insert(this);
}

Texture2D::~Texture2D() {
    liveTextures().erase(this);
    releaseName();
}

// Zeroes the name so that a second call does nothing. An invalid texture's name belonged to a lost
// context; the same number may name another texture in the new one, so it must not be deleted.
void Texture2D::releaseName() {
    if (m_uName && !m_bInvalid)
        GLStateCache::deleteTexture(m_uName);
    m_uName = 0;
}

// The size is checked before the old texture is touched, so a refused size leaves the name and
// fields as they were. Later the old name is gone, and a GL error returns false with no name.
bool Texture2D::initWithData(const void* data, Texture2DPixelFormat format, unsigned int pixelsWide,
                             unsigned int pixelsHigh, const Size& contentSize) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (pixelsWide == 0 || pixelsHigh == 0 || static_cast<GLint>(pixelsWide) > maxSize ||
        static_cast<GLint>(pixelsHigh) > maxSize) {
        logPrint(LOG_ERROR, kTag, "texture size %ux%u not supported (GL limit %d)", pixelsWide,
                 pixelsHigh, maxSize);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(pixelsWide) * bitsPerPixelForFormat(format) / 8;
    std::vector<uint8_t> cleared;
    if (!data) {
        cleared.assign(rowBytes * pixelsHigh, 0);
        data = cleared.data();
    }

    releaseName();
    m_bInvalid = false;
    glGenTextures(1, &m_uName);
    GLStateCache::bindTexture2D(m_uName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment(rowBytes));
    const GLFormat gl = glFormatFor(format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.format), static_cast<GLsizei>(pixelsWide),
                 static_cast<GLsizei>(pixelsHigh), 0, gl.format, gl.type, data);
    applyTexParameters();
    if (STAGE_CHECK_GL_ERROR()) {
        releaseName();
        return false;
    }

    m_ePixelFormat = format;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_tContentSize = contentSize;
    // Content of 100x50 in a 128x64 texture gives 0.78125 for both, so drawing stops at the
    // picture's edge and leaves the padding out.
    m_fMaxS = contentSize.width / static_cast<float>(pixelsWide);
    m_fMaxT = contentSize.height / static_cast<float>(pixelsHigh);
    // Raw pixels do not tell how their alpha is stored, so the flag starts false; initWithImage
    // sets it after this returns.
    m_bHasPremultipliedAlpha = false;
    m_pShaderProgram = ShaderCache::sharedShaderCache()->programForKey(kShader_PositionTexture);
    return true;
}

bool Texture2D::initWithImage(Image* image) {
    if (!image)
        return initWithImage(image, s_defaultAlphaPixelFormat);
    return initWithImage(image, image->hasAlpha() ? s_defaultAlphaPixelFormat
                                                  : kTexture2DPixelFormat_RGB888);
}

bool Texture2D::initWithImage(Image* image, Texture2DPixelFormat format) {
    if (!image || image->isEmpty()) {
        logPrint(LOG_ERROR, kTag, "no image to make a texture from");
        return false;
    }
    const unsigned int w = static_cast<unsigned int>(image->getWidth());
    const unsigned int h = static_cast<unsigned int>(image->getHeight());
    const unsigned int channels = static_cast<unsigned int>(image->bytesPerPixel());
    // Pixels already in the target layout are uploaded as they are. Others, such as 4 channels to
    // RGBA4444, go through a temporary copy, which can be dropped once glTexImage2D has read it.
    const bool direct = (channels == 4 && format == kTexture2DPixelFormat_RGBA8888) ||
                        (channels == 3 && format == kTexture2DPixelFormat_RGB888);
    bool ok;
    if (direct) {
        ok = initWithData(image->getData(), format, w, h, Size(w, h));
    } else {
        const std::vector<uint8_t> pixels =
            convertPixels(image->getData(), channels, static_cast<size_t>(w) * h, format);
        ok = initWithData(pixels.data(), format, w, h, Size(w, h));
    }
    if (ok)
        m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return ok;
}

bool Texture2D::initWithString(const std::string& text, const TextStyle& style) {
    Image image;
    if (!renderTextImage(text, style, image) ||
        !initWithImage(&image, kTexture2DPixelFormat_RGBA8888))
        return false;
    // Set last, so a failed render leaves the earlier restorer in place. Text and style are
    // captured by value because the caller's objects may be gone when the context is lost.
    setRestorer([text, style](Texture2D* texture) { return texture->initWithString(text, style); });
    return true;
}

void Texture2D::drawAtPoint(const Point& point) {
    drawInRect(Rect(point.x, point.y, m_tContentSize.width, m_tContentSize.height));
}

void Texture2D::drawInRect(const Rect& rect) {
    if (!m_pShaderProgram || !m_uName)
        return;
    // The corners follow the zigzag order a triangle strip needs to cover the rectangle. Rows are
    // stored top-down, so minY takes t = m_fMaxT and maxY takes t = 0, which stands the picture
    // upright when y points up.
    const GLfloat coordinates[] = {0, m_fMaxT, m_fMaxS, m_fMaxT, 0, 0, m_fMaxS, 0};
    const GLfloat vertices[] = {rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMinY(),
                                rect.getMinX(), rect.getMaxY(), rect.getMaxX(), rect.getMaxY()};
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_Position | kVertexAttribFlag_TexCoords);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    GLStateCache::bindTexture2D(m_uName);
    // Both pointers refer to arrays on this stack frame, so the draw must happen before the method
    // returns.
    glVertexAttribPointer(kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    addDrawCalls(1);
    STAGE_CHECK_GL_ERROR();
}

// The parameters are kept even without a name. initWithData applies the stored values on each
// upload, so they also survive a rebuild after context loss.
void Texture2D::setTexParameters(const TexParams& params) {
    m_texParams = params;
    if (!m_uName)
        return;
    GLStateCache::bindTexture2D(m_uName);
    applyTexParameters();
}

void Texture2D::applyTexParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(m_texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    static_cast<GLint>(m_texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_texParams.wrapT));
}

void Texture2D::setAntiAliasTexParameters() {
    setTexParameters({GL_LINEAR, GL_LINEAR, m_texParams.wrapS, m_texParams.wrapT});
}

void Texture2D::setAliasTexParameters() {
    setTexParameters({GL_NEAREST, GL_NEAREST, m_texParams.wrapS, m_texParams.wrapT});
}

// Must agree with glFormatFor: initWithData sizes the rows and the cleared buffer from this, and a
// value too small would make GL read past the buffer.
unsigned int Texture2D::bitsPerPixelForFormat(Texture2DPixelFormat format) {
    switch (format) {
    case kTexture2DPixelFormat_RGBA8888:
        return 32;
    case kTexture2DPixelFormat_RGB888:
        return 24;
    case kTexture2DPixelFormat_RGB565:
    case kTexture2DPixelFormat_AI88:
    case kTexture2DPixelFormat_RGBA4444:
    case kTexture2DPixelFormat_RGB5A1:
        return 16;
    case kTexture2DPixelFormat_A8:
    case kTexture2DPixelFormat_I8:
        return 8;
    }
    return 32;
}

const char* Texture2D::stringForFormat(Texture2DPixelFormat format) {
    switch (format) {
    case kTexture2DPixelFormat_RGBA8888:
        return "RGBA8888";
    case kTexture2DPixelFormat_RGB888:
        return "RGB888";
    case kTexture2DPixelFormat_RGB565:
        return "RGB565";
    case kTexture2DPixelFormat_A8:
        return "A8";
    case kTexture2DPixelFormat_I8:
        return "I8";
    case kTexture2DPixelFormat_AI88:
        return "AI88";
    case kTexture2DPixelFormat_RGBA4444:
        return "RGBA4444";
    case kTexture2DPixelFormat_RGB5A1:
        return "RGB5A1";
    }
    return "unknown";
}

void Texture2D::setDefaultAlphaPixelFormat(Texture2DPixelFormat format) {
    s_defaultAlphaPixelFormat = format;
}

Texture2DPixelFormat Texture2D::defaultAlphaPixelFormat() {
    return s_defaultAlphaPixelFormat;
}

void Texture2D::PVRImagesHavePremultipliedAlpha(bool premultiplied) {
    s_PVRHavePremultipliedAlpha = premultiplied;
}

bool Texture2D::PVRImagesHavePremultipliedAlpha() {
    return s_PVRHavePremultipliedAlpha;
}

void Texture2D::invalidate() {
    m_uName = 0;
    m_bInvalid = true;
}

bool Texture2D::restore() {
    if (!m_bInvalid)
        return true;
    // Both are saved because initWithData resets the alpha flag and the program.
    const bool premultiplied = m_bHasPremultipliedAlpha;
    GLProgram* program = m_pShaderProgram;
    bool ok;
    if (m_restorer) {
        // Copied: the restorer may install a new restorer while it runs.
        Restorer restorer = m_restorer;
        ok = restorer(this);
    } else {
        logPrint(LOG_WARN, kTag, "texture %ux%u has no restorer; restored cleared", m_uPixelsWide,
                 m_uPixelsHigh);
        // A width of 0 means no upload ever succeeded, so there is no size to rebuild and the
        // restore fails.
        ok = m_uPixelsWide &&
             initWithData(nullptr, m_ePixelFormat, m_uPixelsWide, m_uPixelsHigh, m_tContentSize);
        m_bHasPremultipliedAlpha = premultiplied;
    }
    if (!ok) {
        logPrint(LOG_ERROR, kTag, "texture %ux%u could not be restored", m_uPixelsWide,
                 m_uPixelsHigh);
        return false;
    }
    // A program chosen by the owner survives the rebuild.
    if (program)
        m_pShaderProgram = program;
    return true;
}

void Texture2D::invalidateAllTextures() {
    for (Texture2D* texture : liveTextures())
        texture->invalidate();
}

void Texture2D::restoreAllTextures() {
    // A restorer may create or drop textures (label rendering does): walk a snapshot,
    // keeping each one alive while it is rebuilt.
    std::vector<Texture2D*> snapshot(liveTextures().begin(), liveTextures().end());
    // The whole snapshot is retained before the first restore, since one restorer may release a
    // texture still to come; the releases wait for their own pass for the same reason. Textures
    // created meanwhile are not in the snapshot and need no rebuild.
    for (Texture2D* texture : snapshot)
        texture->retain();
    for (Texture2D* texture : snapshot)
        texture->restore();
    for (Texture2D* texture : snapshot)
        texture->release();
}

unsigned int Texture2D::liveTextureCount() {
    return static_cast<unsigned int>(liveTextures().size());
}

} // namespace stage
