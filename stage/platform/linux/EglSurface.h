#pragma once
// The GL surface of the desktop host: RGBA8, depth 24 and stencil 8 with a GLES 2
// context, current on the thread that created it. Either headless, a pbuffer on Mesa's
// surfaceless platform, or a window on an X display.
#include "stage/platform/linux/X11Window.h"

#include <EGL/egl.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stage {

class EglSurface {
public:
    EglSurface() = default;
    ~EglSurface();
    EglSurface(const EglSurface&) = delete;
    EglSurface& operator=(const EglSurface&) = delete;

    // Creates display, surface and context and makes them current. False with a log
    // line (and the reason in lastError()) when any step fails.
    bool init(int width, int height);
    // The same on a window of that size and title on the X display DISPLAY names. When
    // there is no display it fails without a log line, the reason in lastError().
    bool initWindow(int width, int height, const std::string& title);
    void destroy();
    bool isValid() const { return m_context != EGL_NO_CONTEXT; }

    bool makeCurrent();
    void swapBuffers();
    // The colour buffer as RGBA bytes, top row first.
    bool readPixels(std::vector<uint8_t>& rgba) const;
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Destroys the context and surface and creates new ones, as when the platform loses
    // the GL context: every GL object made before is gone.
    bool recreateContext();
    const std::string& lastError() const { return m_lastError; }

    // The window drawn into; null when headless.
    X11Window* window() const { return m_window.get(); }

private:
    bool fail(const char* step);
    bool checkSize(int width, int height);
    // Display, API and config; then the window, if any, and surface and context. The
    // caller destroys what was made when it fails.
    bool setUp(EGLenum platform, void* nativeDisplay, const std::string& title);
    bool createSurfaceAndContext();
    void destroySurfaceAndContext();

    std::unique_ptr<X11Window> m_window;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
    int m_width = 0;
    int m_height = 0;
    std::string m_lastError;
};

} // namespace stage
