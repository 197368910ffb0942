#pragma once
// The platform text renderer of a phone: the static createTextBitmap and measureText of
// the engine's Java bitmap class. createTextBitmap answers through the native callback
// nativeInitBitmapDC2 (StageBitmapJni.cpp) on the calling thread before it returns; its
// arguments fill the bitmap this renderer waits for. A missing class or method, or a
// Java exception in either call, is logged and gives an empty answer.
#include "stage/platform/TextRenderer.h"

#include <jni.h>
#include <string>

class JniTextRenderer : public stage::TextRenderer {
public:
    // The engine's Java bitmap class.
    static const char* const kBitmapClass;

    explicit JniTextRenderer(const char* className = kBitmapClass);

    bool createTextBitmap(const std::string& text, const std::string& fontName, int size,
                          stage::TextBitmap& out) override;
    std::vector<int> measureText(const std::string& text, const std::string& fontName,
                                 int size) override;

private:
    // The class's static method with the renderer's (text, font, size) arguments, and the
    // arguments made for it; the local references go with the call.
    class Call {
    public:
        Call(const std::string& className, const char* method, const char* signature,
             const std::string& text, const std::string& fontName);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        explicit operator bool() const { return m_method != nullptr; }
        // False when the method threw (logged and cleared).
        bool callVoid(int size);
        // The returned array, or null (the exception logged and cleared).
        jintArray callIntArray(int size);
        JNIEnv* env() const { return m_env; }

    private:
        // Logs and clears a pending exception; false when there was one.
        bool finish();

        JNIEnv* m_env = nullptr;
        jclass m_class = nullptr;
        jmethodID m_method = nullptr;
        jstring m_text = nullptr;
        jstring m_fontName = nullptr;
        const char* m_name;
    };

    std::string m_className;
};
