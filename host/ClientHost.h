#pragma once
// Plays the Android Java part around the game library: owns the GL surface, calls the
// renderer's native init with its size, runs frames at the director's animation
// interval (or with a fixed delta), delivers scripted input and the window's mouse and
// keys, drives the background, foreground and context re-creation paths and captures
// frames.
#include "FixedStepClock.h"
#include "FrameCapture.h"
#include "HostDeviceBridge.h"
#include "HostOptions.h"
#include "InputScript.h"
#include "LogAnalyticsBridge.h"
#include "stage/platform/linux/EglSurface.h"
#include "stage/platform/linux/FreeTypeTextRenderer.h"

#include <memory>

class ClientHost {
public:
    explicit ClientHost(HostOptions options);
    ~ClientHost();

    // Sets up files, input, surface and the application. False (logged) on failure.
    bool start();
    // Runs one frame: lifecycle events, input, then the director's loop unless the
    // application is in the background. False once the view has ended.
    bool runFrame();
    // Runs frames until the frame limit or the end of the view.
    void runAll();
    // Ends the application (also done by the destructor).
    void shutdown();

    long getFrame() const { return m_frame; }
    stage::EglSurface& getSurface() { return m_surface; }
    std::string captureFile(long frame) const { return m_capture.pathFor(frame); }

private:
    bool setUpFiles();
    void setUpText();
    // Copies a font of the package out to storage; false when the package has none.
    bool copyPackageFont(const char* entry, std::string& path);
    bool setUpSurface();
    void deliverLifecycle();
    void deliverInput();
    void deliver(const InputEvent& event);
    void recreateContext();
    void createSurface();
    void drawFrame();
    void pace();

    HostOptions m_options;
    InputScript m_input;
    FrameCapture m_capture;
    FixedStepClock m_clock;
    stage::EglSurface m_surface;
    std::unique_ptr<stage::FreeTypeTextRenderer> m_textRenderer;
    LogAnalyticsBridge m_analytics;
    HostDeviceBridge m_device;
    long m_frame = 0;
    bool m_bBackground = false;
    bool m_bStarted = false;
    int64_t m_nextFrameMicros = 0;
};
