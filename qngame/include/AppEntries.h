#pragma once
// What the library's entries do, free of JNI: the Java renderer's native init and the
// engine's pause and resume entries call these, and so does the desktop host.
#include <string>

// The GL surface is ready (width x height). The first call creates the view and the
// application object and runs the application; a later one means the GL context was
// re-created, and everything that lives in GL is reloaded.
void appRendererInit(int width, int height);
// The application goes to the background / comes back.
void appEnginePause();
void appEngineResume();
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
