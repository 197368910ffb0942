#include "stage/platform/linux/EglSurface.h"

#include "stage/platform/Log.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <cstring>

namespace stage {
namespace {
const char* const kTag = "EglSurface";
} // namespace

EglSurface::~EglSurface() {
    destroy();
}

bool EglSurface::fail(const char* step) {
    char buf[128];
    snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04X)", step, eglGetError());
    m_lastError = buf;
    logPrint(LOG_ERROR, kTag, "%s", buf);
    return false;
}

bool EglSurface::init(int width, int height) {
    destroy();
    if (width <= 0 || height <= 0) {
        m_lastError = "surface size must be positive";
        logPrint(LOG_ERROR, kTag, "bad surface size %dx%d", width, height);
        return false;
    }
    m_width = width;
    m_height = height;

    // The default display needs X; the surfaceless platform works without any.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return fail("eglGetProcAddress(eglGetPlatformDisplayEXT)");
    m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_display == EGL_NO_DISPLAY)
        return fail("eglGetPlatformDisplayEXT");
    if (!eglInitialize(m_display, nullptr, nullptr)) {
        m_display = EGL_NO_DISPLAY;
        return fail("eglInitialize");
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return fail("eglBindAPI");

    // clang-format off
    const EGLint configAttribs[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
        EGL_NONE};
    // clang-format on
    EGLint count = 0;
    if (!eglChooseConfig(m_display, configAttribs, &m_config, 1, &count) || count < 1) {
        bool ok = fail("eglChooseConfig");
        destroy();
        return ok;
    }
    if (!createSurfaceAndContext()) {
        destroy();
        return false;
    }
    logPrint(LOG_DEBUG, kTag, "GL %s, %s, surface %dx%d",
             reinterpret_cast<const char*>(glGetString(GL_VERSION)),
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)), m_width, m_height);
    return true;
}

bool EglSurface::createSurfaceAndContext() {
    const EGLint surfaceAttribs[] = {EGL_WIDTH, m_width, EGL_HEIGHT, m_height, EGL_NONE};
    m_surface = eglCreatePbufferSurface(m_display, m_config, surfaceAttribs);
    if (m_surface == EGL_NO_SURFACE)
        return fail("eglCreatePbufferSurface");
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = eglCreateContext(m_display, m_config, EGL_NO_CONTEXT, contextAttribs);
    if (m_context == EGL_NO_CONTEXT)
        return fail("eglCreateContext");
    return makeCurrent();
}

void EglSurface::destroySurfaceAndContext() {
    if (m_display == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context != EGL_NO_CONTEXT)
        eglDestroyContext(m_display, m_context);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display, m_surface);
    m_context = EGL_NO_CONTEXT;
    m_surface = EGL_NO_SURFACE;
}

void EglSurface::destroy() {
    destroySurfaceAndContext();
    if (m_display != EGL_NO_DISPLAY) {
        // The surfaceless display is shared by the process; releasing the thread's
        // binding is enough, terminating it would end other surfaces too.
        eglReleaseThread();
        m_display = EGL_NO_DISPLAY;
    }
    m_config = nullptr;
}

bool EglSurface::makeCurrent() {
    if (m_display == EGL_NO_DISPLAY || m_context == EGL_NO_CONTEXT) {
        m_lastError = "no context";
        return false;
    }
    if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context))
        return fail("eglMakeCurrent");
    return true;
}

void EglSurface::swapBuffers() {
    if (m_display != EGL_NO_DISPLAY && m_surface != EGL_NO_SURFACE)
        eglSwapBuffers(m_display, m_surface);
}

bool EglSurface::readPixels(std::vector<uint8_t>& rgba) const {
    if (!isValid())
        return false;
    const size_t row = static_cast<size_t>(m_width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(m_height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        logPrint(LOG_ERROR, kTag, "glReadPixels failed");
        return false;
    }
    // GL's first row is the bottom one; pictures start at the top.
    rgba.resize(bottomUp.size());
    for (int y = 0; y < m_height; ++y)
        memcpy(&rgba[static_cast<size_t>(y) * row],
               &bottomUp[static_cast<size_t>(m_height - 1 - y) * row], row);
    return true;
}

bool EglSurface::recreateContext() {
    if (m_display == EGL_NO_DISPLAY) {
        m_lastError = "not initialised";
        return false;
    }
    destroySurfaceAndContext();
    logPrint(LOG_DEBUG, kTag, "GL context destroyed; creating a new one");
    return createSurfaceAndContext();
}

} // namespace stage
