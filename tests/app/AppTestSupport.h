#pragma once
// Runs the real start-up in the desktop host on a package made for one test: a
// temporary package directory and storage root, a fixed frame delta, the log recorded.
#include "ClientHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Collects every log line as "TAG: message" while it lives.
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

class AppRun {
public:
    static constexpr double kDt = 0.05;

    // A package with the game logo (no partner logo), the string module given and a
    // main module that prints "QnMain ran".
    explicit AppRun(const std::string& stringModule = "QN_STAGE_FRAMES_PER_SECOND = 30\n");
    ~AppRun();

    void writeFile(const std::string& relative, const std::string& text);
    void removeFile(const std::string& relative);
    // A plain opaque picture of the given colour.
    void writePicture(const std::string& relative, int width, int height, uint32_t rgba);
    const std::string& packagePath() const { return m_package.path(); }
    const std::string& storagePath() const { return m_storage.path(); }

    HostOptions& options() { return m_options; }
    bool start();
    // Runs frames until the last one ran at the given virtual time (frame i runs at i * dt).
    void runUntil(double seconds);
    void runFrames(long frames);
    // Virtual time of the last frame run.
    double time() const { return (m_host->getFrame() - 1) * kDt; }
    ClientHost& host() { return *m_host; }

    // Runs body with the current script engine's state, under its lock; false without an
    // engine. The stack is emptied afterwards.
    static bool withState(const std::function<void(lua_State*)>& body);
    // Runs a chunk in the current script engine; false (with the message) when it fails.
    static bool runScript(const std::string& code, std::string* error = nullptr);
    // Reads a script global as text ("nil" when unset) through the current script engine.
    static std::string scriptGlobal(const char* name);
    // A handler reference to the script global function name (0 if it is none).
    static int scriptHandler(const char* name);

private:
    TempDir m_package;
    TempDir m_storage;
    HostOptions m_options;
    std::unique_ptr<ClientHost> m_host;
};
