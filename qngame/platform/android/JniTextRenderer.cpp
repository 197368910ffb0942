/*
 * Draws and measures text by calling static Java methods. Each operation builds a Call, which
 * finds the class and method and converts both strings, checks that it is usable, invokes it, and
 * lets its destructor release the references. The bitmap comes back through a PendingTextBitmap
 * while the Java method runs; the measurements come back as its returned array.
 */
#include "JniTextRenderer.h"

#include "JniText.h"
#include "stage/platform/JniSupport.h"
#include "stage/platform/Log.h"
#include "stage/platform/TextBitmapCallback.h"

using stage::logPrint;

namespace {
const char* const kTag = "StageBitmap";
} // namespace

const char* const JniTextRenderer::kBitmapClass = "net/harrowfen/stage/StageBitmap";

JniTextRenderer::JniTextRenderer(const char* className) : m_className(className) {}

// m_method doubles as the success flag: it stays null, or is set back to null, when any step
// fails, and callers must test the Call before invoking it.
JniTextRenderer::Call::Call(const std::string& className, const char* method, const char* signature,
                            const std::string& text, const std::string& fontName)
    : m_name(method) {
    m_env = stage::attachedJniEnv();
    if (m_env) {
        m_class = m_env->FindClass(className.c_str());
        if (m_class)
            m_method = m_env->GetStaticMethodID(m_class, method, signature);
        // NoClassDefFoundError or NoSuchMethodError: the lookup failed, logged below.
        m_env->ExceptionClear();
    }
    if (!m_method) {
        // The renderer's operation, which has the Java method's name.
        logPrint(stage::LOG_ERROR, kTag, "%s %d: error to get methodInfo", method, __LINE__);
        return;
    }
    m_text = javaFromUtf8(m_env, text);
    // The font string is made only if the text string was, since JNI allows hardly any calls while
    // an exception is pending. A null m_fontName therefore covers both failures.
    m_fontName = m_text ? javaFromUtf8(m_env, fontName) : nullptr;
    if (!m_fontName) {
        m_env->ExceptionClear();
        logPrint(stage::LOG_ERROR, kTag, "no Java strings for %s", method);
        m_method = nullptr;
    }
}

JniTextRenderer::Call::~Call() {
    if (!m_env)
        return;
    // Deleted here because a native thread that stays attached does not return to Java, which
    // would otherwise free its local references.
    for (jobject local : {static_cast<jobject>(m_text), static_cast<jobject>(m_fontName),
                          static_cast<jobject>(m_class)})
        if (local)
            m_env->DeleteLocalRef(local);
}

bool JniTextRenderer::Call::finish() {
    if (!stage::clearJavaException(m_env))
        return true;
    logPrint(stage::LOG_ERROR, kTag, "Java method %s threw", m_name);
    return false;
}

bool JniTextRenderer::Call::callVoid(int size) {
    m_env->CallStaticVoidMethod(m_class, m_method, m_text, m_fontName, static_cast<jint>(size));
    return finish();
}

jintArray JniTextRenderer::Call::callIntArray(int size) {
    jobject result = m_env->CallStaticObjectMethod(m_class, m_method, m_text, m_fontName,
                                                   static_cast<jint>(size));
    // The exception check comes first, as the result means nothing after a throw.
    if (finish())
        return static_cast<jintArray>(result);
    if (result)
        m_env->DeleteLocalRef(result);
    return nullptr;
}

bool JniTextRenderer::createTextBitmap(const std::string& text, const std::string& fontName,
                                       int size, stage::TextBitmap& out) {
    // Must exist before the Java call, because the answer arrives during it.
    stage::PendingTextBitmap pending(out);
    Call call(m_className, "createTextBitmap", "(Ljava/lang/String;Ljava/lang/String;I)V", text,
              fontName);
    if (!call)
        return false;
    // A renderer that threw after its answer is not trusted with it.
    if (!call.callVoid(size))
        out = stage::TextBitmap();
    return pending.filled();
}

std::vector<int> JniTextRenderer::measureText(const std::string& text, const std::string& fontName,
                                              int size) {
    Call call(m_className, "measureText", "(Ljava/lang/String;Ljava/lang/String;I)[I", text,
              fontName);
    if (!call)
        return {};
    jintArray measured = call.callIntArray(size);
    if (!measured)
        return {};
    JNIEnv* env = call.env();
    // Sized from the Java array, so the region copied below matches it exactly and an empty array
    // gives an empty vector.
    std::vector<int> result(static_cast<size_t>(env->GetArrayLength(measured)));
    static_assert(sizeof(jint) == sizeof(int), "a Java int is an int");
    env->GetIntArrayRegion(measured, 0, static_cast<jsize>(result.size()),
                           reinterpret_cast<jint*>(result.data()));
    // The Call does not own the returned array, so it is released here once its values are copied.
    env->DeleteLocalRef(measured);
    return result;
}
