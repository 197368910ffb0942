/*
 * Redirects drawing into textures through an OpenGL framebuffer object. The usual path is to open
 * a texture, which attaches it to a new framebuffer, call begin, draw, call end, copy the result
 * out if wanted, and close the texture again. Render textures come from a stack shared by all
 * instances, so nested users get separate ones and later users reuse them; the gray texture
 * belongs to its instance. begin saves the binding, viewport, scissor box and matrices that end
 * restores, so that an outer framebuffer can go on drawing.
 */
#include "stage/scene/FrameBuffer.h"

#include "stage/base/Assert.h"
#include "stage/base/SaturatedCast.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLForeground.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/MatrixStack.h"
#include "stage/gl/Texture2D.h"
#include "stage/platform/Log.h"
#include "stage/scene/SceneHost.h"

#include <algorithm>
#include <vector>

namespace stage {
namespace {
const char* const kTag = "FrameBuffer";

// The render-texture stack: one reference to each texture; entries below the top are in
// use. It grows to the deepest nesting used and never shrinks. GL thread only.
struct RenderTextureStack {
    std::vector<Texture2D*> textures;
    unsigned int top = 0;
};

RenderTextureStack& renderStack() {
    static RenderTextureStack stack;
    return stack;
}

void assertForeground() {
    STAGE_ASSERT(isGLForeground(), "accessed by foreground only!");
}

unsigned int pixels(float v) {
    // Rounds half up: 10.4 gives 10 and 10.5 gives 11. Negative values, zero and NaN fail the
    // comparison and give 0.
    return v > 0 ? saturatedInteger<unsigned int>(v + 0.5f) : 0;
}

unsigned int roundUpTo4(unsigned int v) {
    // 13 becomes 16 and 16 stays. 0 also stays 0, which is why openGrayTexture raises the result
    // to at least 4.
    return (v + 3u) & ~3u;
}
} // namespace

bool initRenderTexture(Texture2D* texture, unsigned int width, unsigned int height, bool alpha,
                       bool antialias) {
    const Texture2DPixelFormat format =
        alpha ? kTexture2DPixelFormat_RGBA8888 : kTexture2DPixelFormat_RGB888;
    if (!texture->initWithData(nullptr, format, width, height, Size(width, height)))
        return false;
    if (antialias)
        texture->setAntiAliasTexParameters();
    else
        texture->setAliasTexParameters();
    return true;
}

Texture2D* createRenderTexture(unsigned int width, unsigned int height, bool alpha,
                               bool antialias) {
    // Captured by value because the texture keeps this as its restorer after the function has
    // returned. It sets up the size, format and filtering again, not what was drawn.
    auto build = [width, height, alpha, antialias](Texture2D* texture) {
        return initRenderTexture(texture, width, height, alpha, antialias);
    };
    Texture2D* texture = new Texture2D();
    if (!build(texture))
        assertFailed(__FILE__, __func__, __LINE__, "Cannot create texture!");
    texture->setRestorer(build);
    texture->autorelease();
    return texture;
}

FrameBuffer* FrameBuffer::create() {
    return createAutoreleased<FrameBuffer>([](FrameBuffer* f) { return f->init(); });
}

FrameBuffer::~FrameBuffer() {
    // In the background the context may be gone; the name dies with it.
    if (m_uFBO && isGLForeground())
        glDeleteFramebuffers(1, &m_uFBO);
    releaseAndClear(m_pGrayTexture);
}

unsigned int FrameBuffer::getRenderTextureStackSize() {
    return static_cast<unsigned int>(renderStack().textures.size());
}

unsigned int FrameBuffer::getRenderTextureStackTop() {
    return renderStack().top;
}

Texture2D* FrameBuffer::getRenderTextureAt(unsigned int index) {
    const RenderTextureStack& stack = renderStack();
    return index < stack.textures.size() ? stack.textures[index] : nullptr;
}

bool FrameBuffer::fitsTexture(const Size& size) {
    // If the query fails the limit stays 0 and no size above 0 fits.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const float limit = static_cast<float>(maxSize);
    // Written so that a NaN does not fit either.
    return size.width <= limit && size.height <= limit;
}

void FrameBuffer::purgeRenderTextures() {
    RenderTextureStack& stack = renderStack();
    // An open FrameBuffer points to its stack texture without a reference of its own, so all have
    // to be closed before the textures are released. The next open starts the stack afresh.
    STAGE_ASSERT(stack.top == 0, "top error!");
    for (Texture2D* texture : stack.textures)
        texture->release();
    stack.textures.clear();
}

Texture2D* FrameBuffer::generateTexture(bool antialias) {
    // Each side is at least 1, so an empty frame size still asks for a real texture. The result is
    // autoreleased: retain it to keep it.
    return createRenderTexture(std::max(1u, pixels(m_frameSize.width)),
                               std::max(1u, pixels(m_frameSize.height)), true, antialias);
}

void FrameBuffer::openRenderTexture() {
    RenderTextureStack& stack = renderStack();
    STAGE_ASSERT(stack.textures.size() >= stack.top, "top error!");
    const Size window = SceneHost::current()->getWinSizeInPixels();
    const unsigned int fw = pixels(m_frameSize.width), fh = pixels(m_frameSize.height);
    // A new entry is at least as big as the window, so that later frames of other sizes can reuse
    // it. With an 800 by 600 window a 300 by 200 frame gets 800 by 600, and a 900 by 100 frame
    // gets 900 by 600.
    const unsigned int width = std::max({1u, fw, pixels(window.width)});
    const unsigned int height = std::max({1u, fh, pixels(window.height)});
    if (stack.top == stack.textures.size()) {
        stack.textures.push_back(retained(createRenderTexture(width, height, true, true)));
    } else {
        Texture2D*& slot = stack.textures[stack.top];
        // Only a texture too small for the frame is replaced; growth of the window alone does not
        // count. The slot is a reference, so the new texture takes the old one's place in the
        // stack.
        if (slot->getPixelsWide() < fw || slot->getPixelsHigh() < fh) {
            slot->release();
            slot = retained(createRenderTexture(width, height, true, true));
        }
    }
    Texture2D* texture = stack.textures[stack.top];
    attachTextureWithFBO(texture);
    m_pStackTexture = texture;
    ++stack.top;
}

void FrameBuffer::closeRenderTexture() {
    discardTextureFromFBO();
    RenderTextureStack& stack = renderStack();
    STAGE_ASSERT(stack.top > 0, "top error!");
    // Frees the top entry, whichever instance calls: textures have to be closed in the reverse
    // order of opening. The texture itself stays in the stack for the next open.
    --stack.top;
    m_pStackTexture = nullptr;
}

void FrameBuffer::openGrayTexture() {
    releaseAndClear(m_pGrayTexture);
    // Opaque, without smoothing, and with sides rounded up to multiples of 4: a 101 by 50 frame
    // gets 104 by 52. The instance holds this reference itself until closeGrayTexture.
    m_pGrayTexture = retained(
        createRenderTexture(std::max(4u, roundUpTo4(pixels(m_frameSize.width))),
                            std::max(4u, roundUpTo4(pixels(m_frameSize.height))), false, false));
    attachTextureWithFBO(m_pGrayTexture);
}

void FrameBuffer::closeGrayTexture() {
    discardTextureFromFBO();
    releaseAndClear(m_pGrayTexture);
}

void FrameBuffer::attachTextureWithFBO(Texture2D* texture) {
    assertForeground();
    // One texture at a time: a second attach needs discardTextureFromFBO first.
    STAGE_ASSERT(!m_pAttached, "different usage of a single FrameBuffer Object!");
    STAGE_ASSERT(texture, "Argument must be non-nil");
    if (m_uFBO)
        glDeleteFramebuffers(1, &m_uFBO);
    glGenFramebuffers(1, &m_uFBO);
    // Attaching needs the framebuffer bound, so the current binding is kept and restored below;
    // drawing is redirected later, in begin().
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(),
                           0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logPrint(LOG_ERROR, kTag, "Could not attach texture to framebuffer, ret:0x%04x\n", status);
        assertFailed(__FILE__, __func__, __LINE__, "Frame Buffer Object attach Error!");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    STAGE_CHECK_GL_ERROR();
    m_pAttached = texture;
}

void FrameBuffer::discardTextureFromFBO() {
    assertForeground();
    if (m_uFBO) {
        GLint old = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
        glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
        glDeleteFramebuffers(1, &m_uFBO);
        // With the name at 0, begin() asserts until a texture is attached again, and copyTexture
        // does nothing.
        m_uFBO = 0;
    }
    m_pAttached = nullptr;
}

void FrameBuffer::begin() {
    assertForeground();
    STAGE_ASSERT(m_uFBO, "framebuffer object is null!");
    SceneHost* host = SceneHost::current();
    // The saved state lives in members, so begin() must be matched by end() before the same
    // instance begins again; different instances may nest.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glGetIntegerv(GL_VIEWPORT, m_oldViewport);
    glGetIntegerv(GL_SCISSOR_BOX, m_oldScissor);
    m_oldInverse = host->getInvertTransform();

    MatrixStack* stack = MatrixStack::shared();
    stack->matrixMode(MATRIX_PROJECTION);
    stack->push();
    stack->matrixMode(MATRIX_MODELVIEW);
    stack->push();
    host->setProjection2D();

    const Size window = host->getWinSizeInPixels();
    const float fw = std::max(1.0f, m_frameSize.width), fh = std::max(1.0f, m_frameSize.height);
    // The extra projection scales x by kx and y by ky, stretching the frame to the extent of the
    // window: a 400 wide frame in an 800 wide window has kx = 2, and x = 400 lands where 800
    // would.
    const float kx = window.width / fw, ky = window.height / fh;
    stack->matrixMode(MATRIX_PROJECTION);
    stack->multiply(Mat4::orthographic(-1.0f / kx, 1.0f / kx, -1.0f / ky, 1.0f / ky, -1, 1));
    stack->matrixMode(MATRIX_MODELVIEW);
    host->identifyFramebufferTransform();
    // Texture rows run downwards: the frame is drawn upside down.
    stack->multiply(Mat4::translation(0, fh, 0) * Mat4::scaling(1, -1, 1));

    // The frame may take just the corner of a larger stack texture. The scissor box is set before
    // the clear, since glClear obeys it while the test is enabled.
    const GLsizei w = static_cast<GLsizei>(pixels(m_frameSize.width));
    const GLsizei h = static_cast<GLsizei>(pixels(m_frameSize.height));
    glViewport(0, 0, w, h);
    glScissor(0, 0, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    STAGE_CHECK_GL_ERROR();
}

// Undoes the redirection but leaves the texture attached, so that copyTexture can still read it
// until the texture is closed. The modelview stack stays selected.
void FrameBuffer::end() {
    assertForeground();
    MatrixStack* stack = MatrixStack::shared();
    stack->matrixMode(MATRIX_PROJECTION);
    stack->pop();
    stack->matrixMode(MATRIX_MODELVIEW);
    stack->pop();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    glViewport(m_oldViewport[0], m_oldViewport[1], m_oldViewport[2], m_oldViewport[3]);
    glScissor(m_oldScissor[0], m_oldScissor[1], m_oldScissor[2], m_oldScissor[3]);
    SceneHost::current()->setInvertTransform(m_oldInverse);
    STAGE_CHECK_GL_ERROR();
}

void FrameBuffer::copyTexture(Texture2D* target) {
    if (!m_uFBO || !target || !isGLForeground())
        return;
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    GLStateCache::bindTexture2D(target->getName());
    // The target keeps its own size: the frame-size region goes into its corner.
    const GLsizei w =
        static_cast<GLsizei>(std::min(pixels(m_frameSize.width), target->getPixelsWide()));
    const GLsizei h =
        static_cast<GLsizei>(std::min(pixels(m_frameSize.height), target->getPixelsHigh()));
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    STAGE_CHECK_GL_ERROR();
}

void FrameBuffer::getTexturePixelDatas(Texture2D* texture, void* buffer) {
    if (!texture || !buffer || !isGLForeground())
        return;
    GLint old = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
    // A temporary framebuffer leaves this instance's own attachment alone, so a texture can be
    // read while another is attached.
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(),
                           0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The picture's part of the texture, never more than it holds.
    const GLsizei w = static_cast<GLsizei>(
        std::min(pixels(texture->getContentSize().width), texture->getPixelsWide()));
    const GLsizei h = static_cast<GLsizei>(
        std::min(pixels(texture->getContentSize().height), texture->getPixelsHigh()));
    logPrint(LOG_DEBUG, kTag, "FrameBuffer::getTexturePixelDatas w(%d), h(%d), frameAttach:%d", w,
             h, complete ? 1 : 0);
    if (complete) {
        // Rows follow one another without padding, 4 bytes a pixel: a 100 by 50 picture needs a
        // buffer of 20000 bytes. An incomplete framebuffer leaves the buffer untouched.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    glDeleteFramebuffers(1, &fbo);
    STAGE_CHECK_GL_ERROR();
}

} // namespace stage
