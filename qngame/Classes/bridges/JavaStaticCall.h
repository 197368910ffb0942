#pragma once
// One call of a static method of the application's Java part. The method is looked up
// when the call is made; without a Java VM, or when the class or the method is missing,
// the lookup fails (logged) and the call does nothing. Java strings made for the
// arguments are released with the call.
#include <jni.h>
#include <map>
#include <string>
#include <vector>

class JavaStaticCall {
public:
    JavaStaticCall(const char* className, const char* method, const char* signature);
    ~JavaStaticCall();
    JavaStaticCall(const JavaStaticCall&) = delete;
    JavaStaticCall& operator=(const JavaStaticCall&) = delete;

    // True when the method was found.
    explicit operator bool() const { return m_method != nullptr; }

    // A Java string holding text (UTF-8, malformed bytes become U+FFFD); null text gives
    // a null string.
    jstring text(const char* utf8);
    // A java.util.HashMap of the texts; null when it cannot be made.
    jobject textMap(const std::map<std::string, std::string>& texts);

    template <typename... Args> void callVoid(Args... args) {
        m_env->CallStaticVoidMethod(m_class, m_method, args...);
        finish();
    }
    template <typename... Args> jint callInt(Args... args) {
        const jint value = m_env->CallStaticIntMethod(m_class, m_method, args...);
        return finish() ? value : 0;
    }
    // The returned string as UTF-8; empty for a null string or a Java exception.
    template <typename... Args> std::string callText(Args... args) {
        jobject value = m_env->CallStaticObjectMethod(m_class, m_method, args...);
        return finish() ? takeText(static_cast<jstring>(value)) : std::string();
    }

private:
    // Clears and logs a Java exception the call threw; false when there was one.
    bool finish();
    std::string takeText(jstring value);

    JNIEnv* m_env = nullptr;
    jclass m_class = nullptr;
    jmethodID m_method = nullptr;
    const char* m_name;
    std::vector<jobject> m_locals;
};
