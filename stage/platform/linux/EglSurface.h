#pragma once
// The GL surface of the desktop host: a headless Mesa display (surfaceless platform)
// with a pbuffer of RGBA8, depth 24 and stencil 8 and a GLES 2 context, current on the
// thread that created it.
#include <EGL/egl.h>
#include <cstdint>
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

private:
    bool fail(const char* step);
    bool createSurfaceAndContext();
    void destroySurfaceAndContext();

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLSurface m_surface = EGL_NO_SURFACE;
    EGLContext m_context = EGL_NO_CONTEXT;
    int m_width = 0;
    int m_height = 0;
    std::string m_lastError;
};

} // namespace stage
