#pragma once
// Renders into a texture: an off-screen frame buffer object bound to a texture, with a
// projection that maps a node's content rect onto the whole frame, and the screen's
// state restored afterwards. Off-screen renders draw into textures of a process-wide
// stack (nested renders take one each; they are at least window-sized and grow only for
// a larger frame) and copy the result into the caller's texture. GL thread only.
#include "stage/base/AffineTransform.h"
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <GLES2/gl2.h>

namespace stage {

class Texture2D;

class FrameBuffer : public Ref {
public:
    static FrameBuffer* create();
    // Reads content width x height x 4 bytes of the texture into buffer: RGBA rows in
    // the texture's order (the picture's top row first); nothing in the background.
    static void getTexturePixelDatas(Texture2D* texture, void* buffer);
    // Stack textures allocated so far and the number in use (for tests and statistics).
    static unsigned int getRenderTextureStackSize();
    static unsigned int getRenderTextureStackTop();
    static Texture2D* getRenderTextureAt(unsigned int index);
    // Whether a frame of that size fits a texture (GL's largest size; an empty frame
    // takes one pixel).
    static bool fitsTexture(const Size& size);
    // Drops the stack's textures (when the engine shuts down with its context).
    static void purgeRenderTextures();

    FrameBuffer() = default;
    ~FrameBuffer() override;

    // The texture attached now (not retained).
    virtual Texture2D* getTexture() const { return m_pAttached; }
    virtual const Size& getFrameSize() const { return m_frameSize; }
    // In pixels; before use.
    virtual void setFrameSize(const Size& size) { m_frameSize = size; }
    // A new empty RGBA8888 texture of the frame size (autoreleased); linear filtering
    // with antialias, nearest without.
    virtual Texture2D* generateTexture(bool antialias);
    // Copies the frame-size region of the frame into target; quietly nothing without an
    // object or in the background.
    virtual void copyTexture(Texture2D* target);
    virtual void openRenderTexture();
    virtual void closeRenderTexture();
    // A private RGB texture (sizes rounded up to 4) attached instead of a stack texture.
    virtual void openGrayTexture();
    virtual void closeGrayTexture();
    virtual void begin();
    virtual void end();
    virtual bool init() { return true; }
    virtual void attachTextureWithFBO(Texture2D* texture);
    virtual void discardTextureFromFBO();

    Texture2D* getGrayTexture() const { return m_pGrayTexture; }

private:
    Size m_frameSize;
    GLuint m_uFBO = 0;
    GLint m_nOldFBO = 0;
    GLint m_oldViewport[4] = {0, 0, 0, 0};
    GLint m_oldScissor[4] = {0, 0, 0, 0};
    AffineTransform m_oldInverse;
    Texture2D* m_pAttached = nullptr;
    Texture2D* m_pStackTexture = nullptr;
    Texture2D* m_pGrayTexture = nullptr;
};

// Makes texture an empty one of that size (RGBA8888 with alpha, RGB888 without).
bool initRenderTexture(Texture2D* texture, unsigned int width, unsigned int height, bool alpha,
                       bool antialias);
// An empty texture that comes back empty after a context loss (autoreleased; asserts
// "Cannot create texture!" when GL refuses it).
Texture2D* createRenderTexture(unsigned int width, unsigned int height, bool alpha, bool antialias);

} // namespace stage
