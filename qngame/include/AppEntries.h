#pragma once
// The library's door: everything the Java renderer and activity make the library do is
// one function here. The JNI functions and the desktop host call these and nothing else
// of the application. All of them run on the GL thread.
#include <string>

class AnalyticsBridge;
class DeviceBridge;

namespace stage {
class Clock;
class TextRenderer;
} // namespace stage

// Where the application package and the external-storage root are (the activity tells
// them before the surface exists). False (logged) when the package cannot be opened.
bool appSetPaths(const std::string& packagePath, const std::string& storageRoot);
// The platform's text renderer (not owned); null removes it.
void appSetTextRenderer(stage::TextRenderer* renderer);
// The platform's analytics service (not owned); null removes it.
void appSetAnalyticsBridge(AnalyticsBridge* bridge);
// The platform's device services (not owned); null removes them.
void appSetDeviceBridge(DeviceBridge* bridge);
// Development mode: the resource check is skipped, and the scripts and resources are read
// straight from the application package. Set before the surface exists.
void appSetDevelopmentMode(bool on);
// Connects the test console to the developer's tool at address (HOST[:PORT]); nothing
// else starts it.
void appStartTestConsole(const char* address);
// A clock for the frame deltas alone (not owned); null restores the real one. Everything
// else timed by the clock keeps reading the real clock.
void appSetFrameClock(stage::Clock* clock);

// The GL surface is ready (width x height). The first call creates the view and the
// application object and runs the application; a later one means the GL context was
// re-created, and everything that lives in GL is reloaded.
void appRendererInit(int width, int height);
// The surface got a new size: the view and the design window follow it.
void appSurfaceChanged(int width, int height);
// Draws one frame (the logic step, then drawing); the caller swaps the buffers.
void appDrawFrame();

// Touches of several pointers at once: ids and positions in surface pixels, y downwards.
void appTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
void appTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
void appTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
void appTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);

// Android key codes of the keys the game can take.
enum AppKeyCode { kAppKeyBack = 4, kAppKeyMenu = 82 };
// A key went down; true when the game handled it (the platform handles it otherwise).
bool appKeyDown(int keyCode);

// Text input into the field being edited, and that field's current text.
void appInsertText(const std::string& text);
void appDeleteBackward();
// The keyboard's return key, and its composing text (empty when composing ends).
void appInputReturn();
void appMarkText(const std::string& text);
std::string appContentText();

// The application goes to the background / comes back.
void appEnginePause();
void appEngineResume();

// The pace the application wants frames at, in seconds.
double appAnimationInterval();
// True once the application has ended its view: the platform leaves its frame loop.
bool appHasEnded();
// The desktop host's exit (a phone just kills the process): the background thread and
// the director end, the application object is destroyed and the script state closed.
void appShutdown();

// Set once the first native init ran.
bool isOpenGLInitialised();

// Files of the native crash log in the storage root, built at the first native init.
struct NativeLogPaths {
    std::string flag; // "flag.txt"
    std::string raw;  // "qn_native_log_raw.txt"
    std::string log;  // "qn_native_log.txt"
};
const NativeLogPaths& nativeLogPaths();
// The platform's crash handlers, installed by the first native init once the paths are
// built. Set before the surface exists; without one no handler is installed.
using CrashHandlerInstaller = void (*)(const NativeLogPaths& paths);
void appSetCrashHandlerInstaller(CrashHandlerInstaller installer);
