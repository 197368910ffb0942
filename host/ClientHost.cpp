#include "ClientHost.h"

#include "AppEntries.h"
#include "WaveAudioOutput.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

using namespace stage;

namespace {
const char* const kTag = "qnclient";
// The name scripts give the packaged Chinese font.
const char* const kCjkFontName = "WenQuanYiMicroHei";

bool contains(const std::vector<long>& frames, long frame) {
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

// The window's mouse and keys as the input script would write them (finger 0).
InputEvent fromWindow(const WindowEvent& event) {
    InputEvent input;
    static_cast<WindowEvent&>(input) = event;
    return input;
}
} // namespace

ClientHost::ClientHost(HostOptions options)
    : m_options(std::move(options)), m_capture(m_options.captureDir, m_options.captureEvery),
      m_device(m_options.network) {}

ClientHost::~ClientHost() {
    shutdown();
}

bool ClientHost::setUpFiles() {
    std::string storage = m_options.storage.empty() ? "storage" : m_options.storage;
    std::error_code error;
    std::filesystem::create_directories(storage, error);
    if (error) {
        logPrint(LOG_ERROR, kTag, "cannot create the storage root %s: %s", storage.c_str(),
                 error.message().c_str());
        return false;
    }
    std::string assets = m_options.assets.empty() ? QN_DEFAULT_ASSETS : m_options.assets;
    return appSetPaths(assets, std::filesystem::absolute(storage).string());
}

// The phone draws text with its Java renderer; here FreeType draws it from the font the
// package carries (copied out to the storage root, since a zip entry has no file path).
// A package without it falls back to the font the build was made with. The package is
// read through the library's file utilities, as the Java part reads it from the APK.
void ClientHost::setUpText() {
    std::string font = QN_FALLBACK_FONT;
    if (!copyPackageFont(QN_PACKAGE_FONT, font))
        logPrint(LOG_WARN, kTag, "the package has no %s: text uses %s", QN_PACKAGE_FONT,
                 QN_FALLBACK_FONT);
    m_textRenderer = std::make_unique<FreeTypeTextRenderer>(font);
    if (!m_textRenderer->isValid()) {
        logPrint(LOG_ERROR, kTag, "no font for text in %s", font.c_str());
        return;
    }
    // Chinese text names its font; a package without it draws such text in the default font.
    std::string cjk;
    if (copyPackageFont(QN_PACKAGE_CJK_FONT, cjk) && !m_textRenderer->addFont(kCjkFontName, cjk))
        logPrint(LOG_WARN, kTag, "the font %s cannot be read", QN_PACKAGE_CJK_FONT);
    appSetTextRenderer(m_textRenderer.get());
}

bool ClientHost::copyPackageFont(const char* entry, std::string& path) {
    FileUtils* files = FileUtils::sharedFileUtils();
    std::vector<unsigned char> bytes;
    if (!files->getFileData(files->fullPathForFilename(entry), bytes))
        return false;
    std::filesystem::path copy = std::filesystem::path(files->getWritablePath()) / entry;
    std::error_code error;
    std::filesystem::create_directories(copy.parent_path(), error);
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.good())
        return false;
    path = copy.string();
    return true;
}

// A window when asked for and a display can be had; headless otherwise, as in CI.
bool ClientHost::setUpSurface() {
    if (m_options.window) {
        if (m_surface.initWindow(m_options.width, m_options.height, m_options.windowTitle))
            return true;
        logPrint(LOG_WARN, kTag, "no window (%s): drawing headless", m_surface.lastError().c_str());
    }
    return m_surface.init(m_options.width, m_options.height);
}

bool ClientHost::start() {
    if (!setUpFiles())
        return false;
    setUpText();
    if (!m_options.inputFile.empty()) {
        std::string error;
        if (!m_input.loadFile(m_options.inputFile, error)) {
            logPrint(LOG_ERROR, kTag, "input %s: %s", m_options.inputFile.c_str(), error.c_str());
            return false;
        }
    }
    if (m_capture.isEnabled() && !m_capture.prepare())
        return false;
    if (!setUpSurface())
        return false;
    if (!m_surface.window())
        useWaveAudioOutput(FileUtils::sharedFileUtils()->getWritablePath() + "audio.wav");

    appSetAnalyticsBridge(&m_analytics);
    appSetDeviceBridge(&m_device);
    appSetDevelopmentMode(m_options.skipUpdate);
    if (m_options.dt > 0)
        appSetFrameClock(&m_clock);
    m_bStarted = true;
    createSurface();
    if (!m_options.console.empty())
        appStartTestConsole(m_options.console.c_str());
    return true;
}

void ClientHost::shutdown() {
    if (!m_bStarted)
        return;
    m_bStarted = false;
    appShutdown();
    appSetDeviceBridge(nullptr);
}

void ClientHost::deliverLifecycle() {
    if (contains(m_options.backgroundAt, m_frame)) {
        logPrint(LOG_DEBUG, kTag, "frame %ld: to the background", m_frame);
        m_bBackground = true;
        appEnginePause();
    }
    if (contains(m_options.foregroundAt, m_frame)) {
        // The phone's GL view loses its context while paused: coming back re-creates it,
        // and that (ending the background thread) comes before the resume entry, so that
        // the logic step never runs on two threads at once.
        logPrint(LOG_DEBUG, kTag, "frame %ld: to the foreground", m_frame);
        recreateContext();
        appEngineResume();
        m_bBackground = false;
    }
    if (contains(m_options.recreateContextAt, m_frame)) {
        logPrint(LOG_DEBUG, kTag, "frame %ld: GL context re-created", m_frame);
        recreateContext();
    }
}

void ClientHost::recreateContext() {
    if (!m_surface.recreateContext()) {
        logPrint(LOG_ERROR, kTag, "the GL context could not be re-created: %s",
                 m_surface.lastError().c_str());
        return;
    }
    createSurface();
}

// As the phone's GL view reports a new surface: created, then its size.
void ClientHost::createSurface() {
    appRendererInit(m_options.width, m_options.height);
    appSurfaceChanged(m_options.width, m_options.height);
}

// Scripted events of the frame first, then what the window received since the last one.
void ClientHost::deliverInput() {
    for (const InputEvent& event : m_input.eventsAt(m_frame))
        deliver(event);
    if (X11Window* window = m_surface.window())
        for (const WindowEvent& event : window->pollEvents())
            deliver(fromWindow(event));
}

void ClientHost::deliver(const InputEvent& event) {
    if (m_bBackground) {
        logPrint(LOG_DEBUG, kTag, "frame %ld: input dropped in the background", m_frame);
        return;
    }
    const int ids[] = {event.finger};
    const float xs[] = {event.x};
    const float ys[] = {event.y};
    switch (event.kind) {
    case InputEvent::kTouchDown:
        appTouchesBegin(1, ids, xs, ys);
        break;
    case InputEvent::kTouchMove:
        appTouchesMove(1, ids, xs, ys);
        break;
    case InputEvent::kTouchUp:
        appTouchesEnd(1, ids, xs, ys);
        break;
    case InputEvent::kKeyBack:
        appKeyDown(kAppKeyBack);
        break;
    case InputEvent::kKeyMenu:
        appKeyDown(kAppKeyMenu);
        break;
    case InputEvent::kKeyReturn:
        appInputReturn();
        break;
    case InputEvent::kKeyBackspace:
        appDeleteBackward();
        break;
    case InputEvent::kText:
        appInsertText(event.text);
        break;
    }
}

// As the Java view does after each frame: the frame is read (when due) before the swap.
void ClientHost::drawFrame() {
    appDrawFrame();
    if (m_capture.isDue(m_frame))
        m_capture.write(m_surface, m_frame);
    m_surface.swapBuffers();
}

void ClientHost::pace() {
    if (m_options.dt > 0) {
        m_clock.advanceSeconds(m_options.dt);
        return;
    }
    Clock* wall = Clock::system();
    auto interval = static_cast<int64_t>(appAnimationInterval() * 1e6);
    int64_t now = wall->nowMicros();
    if (m_nextFrameMicros == 0 || now - m_nextFrameMicros > interval)
        m_nextFrameMicros = now;
    m_nextFrameMicros += interval;
    if (m_nextFrameMicros > now)
        wall->sleepMillis(static_cast<unsigned int>((m_nextFrameMicros - now) / 1000));
}

bool ClientHost::runFrame() {
    deliverLifecycle();
    deliverInput();
    if (m_surface.window() && m_surface.window()->isCloseRequested()) {
        logPrint(LOG_DEBUG, kTag, "frame %ld: the window was closed", m_frame);
        return false;
    }
    if (!m_bBackground)
        drawFrame();
    if (appHasEnded() || m_device.installRequested())
        return false;
    pace();
    ++m_frame;
    return true;
}

void ClientHost::runAll() {
    while ((m_options.frames == 0 || m_frame < m_options.frames) && runFrame()) {
    }
}
