#include "bridges/JavaStaticCall.h"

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

JavaStaticCall::~JavaStaticCall() {
    for (jobject local : m_locals)
        m_env->DeleteLocalRef(local);
    if (m_class)
        m_env->DeleteLocalRef(m_class);
}

jstring JavaStaticCall::text(const char* utf8) {
    if (!utf8)
        return nullptr;
    jstring value = m_env->NewStringUTF(utf8);
    if (!value) {
        m_env->ExceptionClear();
        return nullptr;
    }
    m_locals.push_back(value);
    return value;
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
    m_locals.push_back(value);
    const char* chars = m_env->GetStringUTFChars(value, nullptr);
    if (!chars)
        return std::string();
    std::string result = chars;
    m_env->ReleaseStringUTFChars(value, chars);
    return result;
}
