/*
 * Brings the engine up on a headless surface before each test, draws single nodes, and takes
 * everything down again. A frame goes from render() through the node's visit() to the surface,
 * then into m_frame, which pixel() reads. Setup and teardown mirror each other: the context comes
 * first and goes last, because the shaders, buffers and textures live in it.
 */
#include "RenderFixture.h"

#include "stage/base/AutoreleasePool.h"
#include "stage/director/Director.h"
#include "stage/director/NotificationCenter.h"
#include "stage/gl/DrawPrimitives.h"
#include "stage/gl/DrawStats.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/MatrixStack.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/Image.h"
#include "stage/platform/TextRenderer.h"
#include "stage/scene/Node.h"
#include "stage/scene/SpriteFrameCache.h"
#include "stage/script/ScriptEngine.h"

#include <GLES2/gl2.h>
#include <cstdlib>

namespace gfxtest {

using namespace stage;

// A failed ASSERT here skips the test body, but TearDown still runs.
void RenderTest::SetUp() {
    ASSERT_TRUE(m_surface.init(m_width, m_height)) << m_surface.lastError();
    ASSERT_TRUE(m_renderer.isValid());
    TextRenderer::setShared(&m_renderer);
    // The cache may remember bindings from an earlier test's context, so it is cleared before
    // anything uses the new one.
    GLStateCache::invalidateStateCache();
    ShaderCache::sharedShaderCache()->loadDefaultShaders();
    DrawPrimitives::init();
    m_view.setFrameSize(m_width, m_height);
    Director::sharedDirector()->setOpenGLView(&m_view);
}

void RenderTest::TearDown() {
    // Autoreleased nodes and textures go first, so that they no longer hold on to what the caches
    // share. The second drain takes what was autoreleased during the purges above it.
    drainPool();
    SpriteFrameCache::purgeSharedSpriteFrameCache();
    TextureCache::purgeSharedTextureCache();
    Director::purgeSharedDirector();
    drainPool();
    NotificationCenter::purgeNotificationCenter();
    ScriptEngineManager::purgeSharedManager();
    DrawPrimitives::free();
    ShaderCache::purgeSharedShaderCache();
    GLStateCache::invalidateStateCache();
    // The renderer is a member of the fixture, so the shared pointer must not outlive it.
    TextRenderer::setShared(nullptr);
    m_surface.destroy();
}

void RenderTest::drainPool() {
    PoolManager::sharedPoolManager()->drain();
}

// The old context's object names mean nothing in the new one. They are dropped before programs and
// textures are reloaded, and the director's GL defaults are set again last.
void RenderTest::loseAndRestoreContext() {
    ASSERT_TRUE(m_surface.recreateContext());
    TextureCache::invalidateAllTextures();
    DrawPrimitives::init();
    GLStateCache::invalidateStateCache();
    ShaderCache::sharedShaderCache()->reloadDefaultShaders();
    TextureCache::reloadAllTextures();
    Director::sharedDirector()->setGLDefaultValues();
}

unsigned int RenderTest::render(Node* node) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    resetDrawCalls();
    MatrixStack* stack = MatrixStack::shared();
    stack->matrixMode(MATRIX_MODELVIEW);
    stack->push();
    node->visit();
    // visit() may leave another matrix mode selected, and the pop has to hit the stack that was
    // pushed.
    stack->matrixMode(MATRIX_MODELVIEW);
    stack->pop();
    const unsigned int calls = getDrawCalls();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    readFrame();
    return calls;
}

void RenderTest::readFrame() {
    EXPECT_TRUE(m_surface.readPixels(m_frame));
}

Color4B RenderTest::pixel(int x, int y) const {
    // readPixels gives the top row first.
    const size_t i = (static_cast<size_t>(m_height - 1 - y) * m_width + x) * 4;
    return Color4B(m_frame[i], m_frame[i + 1], m_frame[i + 2], m_frame[i + 3]);
}

// The caller does not own the result: it must retain the texture to keep it past the next
// drainPool(). Nearest-texel filtering keeps enlarged texels flat, so tests can sample exact
// colours.
Texture2D* RenderTest::makeTexture(const std::vector<uint8_t>& rgba, int width, int height,
                                   bool premultiplied) {
    Image image;
    EXPECT_TRUE(image.initWithRawData(rgba.data(), width, height, true, premultiplied));
    Texture2D* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithImage(&image));
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

::testing::AssertionResult nearColor(const Color4B& actual, const Color4B& expected,
                                     int tolerance) {
    // The channels are widened to int before subtracting, so negative differences survive for
    // std::abs.
    const int d[4] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b,
                      actual.a - expected.a};
    for (int v : d) {
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure()
                   << "(" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
                   << int(actual.a) << ") vs (" << int(expected.r) << "," << int(expected.g) << ","
                   << int(expected.b) << "," << int(expected.a) << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace gfxtest
