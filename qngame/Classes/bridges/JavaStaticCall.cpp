/*
 * Wraps one JNI static call from lookup to cleanup. The constructor finds the class and method,
 * text and textMap make arguments, the call templates run the method, and finish checks for an
 * exception. Callers must test the object first, because those steps use the environment without
 * checking it. It must stay on the thread that made it, since a JNIEnv belongs to one thread.
 */
#include "bridges/JavaStaticCall.h"

#include "JniText.h"
#include "stage/platform/JniSupport.h"
#include "stage/platform/Log.h"

using stage::logPrint;

namespace {
const char* const kTag = "JNI_BRIDGE";
} // namespace

JavaStaticCall::JavaStaticCall(const char* className, const char* method, const char* signature)
    : m_name(method) {
    m_env = stage::attachedJniEnv();
    if (!m_env) {
        logPrint(stage::LOG_DEBUG, kTag, "no Java VM for %s.%s", className, method);
        return;
    }
    m_class = m_env->FindClass(className);
    if (!m_class) {
        // A failed lookup leaves an exception pending, and most JNI calls are not allowed until it
        // is cleared.
        m_env->ExceptionClear();
        logPrint(stage::LOG_ERROR, kTag, "Java class %s not found", className);
        return;
    }
    m_method = m_env->GetStaticMethodID(m_class, method, signature);
    if (!m_method) {
        m_env->ExceptionClear();
        logPrint(stage::LOG_ERROR, kTag, "Java method %s.%s%s not found", className, method,
                 signature);
    }
}

// Without a VM there is no class and no local reference, so the null environment is not touched.
// On a native thread that stays attached, local references would otherwise pile up.
JavaStaticCall::~JavaStaticCall() {
    for (jobject local : m_locals)
        m_env->DeleteLocalRef(local);
    if (m_class)
        m_env->DeleteLocalRef(m_class);
}

jstring JavaStaticCall::text(const char* utf8) {
    if (!utf8)
        return nullptr;
    // Through UTF-16: the VM's own "UTF" form is not UTF-8, and bytes that are not valid
    // in it must not reach the VM.
    jstring value = javaFromUtf8(m_env, utf8);
    if (!value) {
        m_env->ExceptionClear();
        return nullptr;
    }
    m_locals.push_back(value);
    return value;
}

jobject JavaStaticCall::textMap(const std::map<std::string, std::string>& texts) {
    jclass type = m_env->FindClass("java/util/HashMap");
    jmethodID make = type ? m_env->GetMethodID(type, "<init>", "()V") : nullptr;
    jmethodID put = type ? m_env->GetMethodID(type, "put",
                                              "(Ljava/lang/Object;Ljava/lang/Object;)"
                                              "Ljava/lang/Object;")
                         : nullptr;
    jobject map = put ? m_env->NewObject(type, make) : nullptr;
    if (type)
        m_env->DeleteLocalRef(type);
    // Covers a failed class lookup, method lookup or construction alike; the pending exception is
    // cleared once here.
    if (!map) {
        m_env->ExceptionClear();
        logPrint(stage::LOG_ERROR, kTag, "no java.util.HashMap for %s", m_name);
        return nullptr;
    }
    m_locals.push_back(map);
    for (const auto& entry : texts) {
        jstring key = javaFromUtf8(m_env, entry.first);
        jstring value = key ? javaFromUtf8(m_env, entry.second) : nullptr;
        // HashMap.put returns the value it replaced as a new local reference, which is dropped at
        // once.
        if (value)
            m_env->DeleteLocalRef(m_env->CallObjectMethod(map, put, key, value));
        // An entry that fails is left out and the loop goes on with the next.
        m_env->ExceptionClear();
        // Freed on each pass, so a large map does not fill the local reference table.
        if (key)
            m_env->DeleteLocalRef(key);
        if (value)
            m_env->DeleteLocalRef(value);
    }
    return map;
}

bool JavaStaticCall::finish() {
    if (!m_env->ExceptionCheck())
        return true;
    m_env->ExceptionClear();
    logPrint(stage::LOG_ERROR, kTag, "Java method %s threw", m_name);
    return false;
}

std::string JavaStaticCall::takeText(jstring value) {
    if (!value)
        return std::string();
    // Recorded before the conversion, so the destructor frees the reference.
    m_locals.push_back(value);
    return utf8FromJava(m_env, value);
}
