#pragma once
// Drives the shipped library from a real Java VM, through the same JNI functions a
// phone calls. The VM is created once per process (a VM cannot be created twice) with
// the harness's Java classes on its class path; the calling thread stays attached.
#include <jni.h>
#include <string>
#include <vector>

namespace jvm {

// The process's VM environment for the calling thread, created on first use. Null when
// the VM cannot start (the reason in error).
JNIEnv* env(std::string* error = nullptr);
// Describes and clears the pending Java exception; empty when there is none.
std::string takeException(JNIEnv* env);
// What the stand-ins of the platform's Java classes recorded since the last take
// (net.harrowfen.bridgetest.Calls.take()); null when the call fails, its exception left
// pending.
jstring takeRecordedCalls(JNIEnv* env);

} // namespace jvm

// One object of the renderer class, net.harrowfen.stage.StageRenderer. Each call runs
// the Java method of that name, which calls the library's native method; a Java
// exception fails the call and leaves its description in error().
class JavaRenderer {
public:
    JavaRenderer() = default;
    ~JavaRenderer();
    JavaRenderer(const JavaRenderer&) = delete;
    JavaRenderer& operator=(const JavaRenderer&) = delete;

    // Loads the library from Java (System.load) and makes the renderer object.
    bool create(const std::string& libraryPath);
    const std::string& error() const { return m_error; }

    bool setPaths(const std::string& packagePath, const std::string& storageRoot);
    bool onSurfaceCreated(int width, int height);
    bool onSurfaceChanged(int width, int height);
    bool onDrawFrame();

    struct Pointer {
        int id;
        float x, y;
    };
    bool touchesBegin(const std::vector<Pointer>& pointers);
    bool touchesMove(const std::vector<Pointer>& pointers);
    bool touchesEnd(const std::vector<Pointer>& pointers);
    bool touchesCancel(const std::vector<Pointer>& pointers);

    // The game's answer, or false when the call failed.
    bool keyDown(int keyCode);
    // Text as Java holds it: UTF-16.
    bool insertText(const std::u16string& text);
    bool deleteBackward();
    bool inputReturn();
    bool markText(const std::u16string& text);
    // The text of the field being edited; empty when the call failed.
    std::u16string contentText();

    bool onPause();
    bool onResume();

private:
    jmethodID method(const char* name, const char* signature);
    template <typename... Args>
    bool callVoid(const char* name, const char* signature, Args... args) {
        jmethodID id = method(name, signature);
        if (!id)
            return false;
        m_env->CallVoidMethod(m_renderer, id, args...);
        return check();
    }
    bool check();
    bool callWithText(const char* name, const std::u16string& text);
    bool touches(const char* name, const std::vector<Pointer>& pointers);

    JNIEnv* m_env = nullptr;
    jclass m_class = nullptr;
    jobject m_renderer = nullptr;
    std::string m_error;
};
