/*
 * Brings up EGL in a fixed order (display, API, config, X window if wanted, surface, context) and
 * takes it down with the window last. init and initWindow drop earlier state, store the size and
 * run setUp, which ends in createSurfaceAndContext; recreateContext repeats only that last part on
 * the kept display, config and window. Whether m_window is set decides between window and pbuffer.
 * A failing step leaves its reason in m_lastError, and destroy does not clear it, so it can still
 * be read after the clean-up.
 */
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

// Returns false so that a caller can write return fail(...). eglGetError also resets the error, so
// it is read once, here, before any other EGL call could replace it.
bool EglSurface::fail(const char* step) {
    char buf[128];
    snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04X)", step, eglGetError());
    m_lastError = buf;
    logPrint(LOG_ERROR, kTag, "%s", buf);
    return false;
}

// Stores the size only when both sides are positive; setUp and createSurfaceAndContext read it
// from the members, so this has to run before them.
bool EglSurface::checkSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        m_lastError = "surface size must be positive";
        logPrint(LOG_ERROR, kTag, "bad surface size %dx%d", width, height);
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

bool EglSurface::init(int width, int height) {
    destroy();
    if (!checkSize(width, height))
        return false;
    // The default display needs X; the surfaceless platform works without any.
    if (setUp(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, std::string()))
        return true;
    destroy();
    return false;
}

bool EglSurface::initWindow(int width, int height, const std::string& title) {
    destroy();
    if (!checkSize(width, height))
        return false;
    // Held locally until the X display is open: if that fails, m_window stays null and there is
    // nothing to undo.
    auto window = std::make_unique<X11Window>();
    if (!window->openDisplay(m_lastError))
        return false;
    // Has to be in place before setUp, which takes a set m_window as the sign to ask for a window
    // config and to create the window.
    m_window = std::move(window);
    if (setUp(EGL_PLATFORM_X11_KHR, m_window->display(), title))
        return true;
    destroy();
    return false;
}

bool EglSurface::setUp(EGLenum platform, void* nativeDisplay, const std::string& title) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return fail("eglGetProcAddress(eglGetPlatformDisplayEXT)");
    m_display = getPlatformDisplay(platform, nativeDisplay, nullptr);
    if (m_display == EGL_NO_DISPLAY)
        return fail("eglGetPlatformDisplayEXT");
    if (!eglInitialize(m_display, nullptr, nullptr)) {
        // fail comes first, while the EGL error is still there. Forgetting the display then keeps
        // destroy from terminating one that was never initialised.
        bool ok = fail("eglInitialize");
        m_display = EGL_NO_DISPLAY;
        return ok;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return fail("eglBindAPI");

    // clang-format off
    const EGLint configAttribs[] = {
        EGL_SURFACE_TYPE, m_window ? EGL_WINDOW_BIT : EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
        EGL_NONE};
    // clang-format on
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, with a count of 0, so both are checked.
    // The sizes asked for are minimums.
    if (!eglChooseConfig(m_display, configAttribs, &m_config, 1, &count) || count < 1)
        return fail("eglChooseConfig");
    // The window can only be made now, because its X visual has to be the one that belongs to the
    // chosen config.
    if (m_window) {
        EGLint visual = 0;
        eglGetConfigAttrib(m_display, m_config, EGL_NATIVE_VISUAL_ID, &visual);
        // create writes its own reason to m_lastError; going through fail would overwrite it with
        // an EGL error code.
        if (!m_window->create(static_cast<unsigned long>(visual), m_width, m_height, title,
                              m_lastError)) {
            logPrint(LOG_ERROR, kTag, "window: %s", m_lastError.c_str());
            return false;
        }
    }
    if (!createSurfaceAndContext())
        return false;
    logPrint(LOG_DEBUG, kTag, "GL %s, %s, %s %dx%d",
             reinterpret_cast<const char*>(glGetString(GL_VERSION)),
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
             m_window ? "window" : "surface", m_width, m_height);
    return true;
}

// Serves both the first set-up and recreateContext, and expects display, config and, for a window,
// the X window to exist. On failure it leaves what it made in the members for
// destroySurfaceAndContext to release.
bool EglSurface::createSurfaceAndContext() {
    if (m_window) {
        m_surface = eglCreateWindowSurface(
            m_display, m_config, static_cast<EGLNativeWindowType>(m_window->window()), nullptr);
        if (m_surface == EGL_NO_SURFACE)
            return fail("eglCreateWindowSurface");
    } else {
        const EGLint surfaceAttribs[] = {EGL_WIDTH, m_width, EGL_HEIGHT, m_height, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, m_config, surfaceAttribs);
        if (m_surface == EGL_NO_SURFACE)
            return fail("eglCreatePbufferSurface");
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = eglCreateContext(m_display, m_config, EGL_NO_CONTEXT, contextAttribs);
    if (m_context == EGL_NO_CONTEXT)
        return fail("eglCreateContext");
    if (!makeCurrent())
        return false;
    // The host paces frames itself; waiting for the screen as well would halve the rate
    // whenever a frame misses a refresh.
    if (m_window)
        eglSwapInterval(m_display, 0);
    return true;
}

void EglSurface::destroySurfaceAndContext() {
    if (m_display == EGL_NO_DISPLAY)
        return;
    // Unbound first, since EGL puts off destroying a context or surface for as long as it is
    // current on a thread.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context != EGL_NO_CONTEXT)
        eglDestroyContext(m_display, m_context);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display, m_surface);
    // With the handles reset, isValid turns false and a repeated call has nothing left to destroy.
    m_context = EGL_NO_CONTEXT;
    m_surface = EGL_NO_SURFACE;
}

// Surface and context go first, then the display, then the window, whose X connection the EGL
// display still uses until it is terminated. A repeated call finds everything reset. The stored
// size is kept.
void EglSurface::destroy() {
    destroySurfaceAndContext();
    if (m_display != EGL_NO_DISPLAY) {
        // The surfaceless display is shared by the process; releasing the thread's
        // binding is enough, terminating it would end other surfaces too. The X one
        // belongs to this surface's connection, which closes with the window.
        if (m_window)
            eglTerminate(m_display);
        eglReleaseThread();
        m_display = EGL_NO_DISPLAY;
    }
    m_window.reset();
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

// Reads the framebuffer bound in the current context, so this surface's context must be current.
// On a window, read before swapBuffers, as a swap may leave the back buffer undefined. On failure
// rgba is not touched.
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
    // Row y comes from row height - 1 - y: with a height of 3, picture row 0 is copied from GL row
    // 2, and row 1 stays in the middle.
    for (int y = 0; y < m_height; ++y)
        memcpy(&rgba[static_cast<size_t>(y) * row],
               &bottomUp[static_cast<size_t>(m_height - 1 - y) * row], row);
    return true;
}

// Window, display, config and size are kept, so the new context matches the old one. If it fails
// the display remains, and the caller may try again or call destroy.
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
