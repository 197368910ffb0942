/*
 * Starts a single Java VM for the process and drives one Java renderer object in it by looking up
 * methods by name and signature. JavaRenderer::create has to succeed before the other calls,
 * because it fills in the environment, class and object that they use. A call then runs in three
 * steps: method() finds the id, the Java method runs, and check() moves a pending exception into
 * m_error. Since the exception is cleared on the way, a failed call does not disturb the next one.
 */
#include "JvmHarness.h"

#include <mutex>

namespace jvm {
namespace {
const char* const kRendererClass = "net/harrowfen/stage/StageRenderer";
} // namespace

// The first call decides for the whole process: a failed start is not tried again, and later calls
// report the same stored reason. A JNIEnv belongs to one thread, here the one that made the first
// call, so later calls must come from that thread. The error string is written only on failure.
JNIEnv* env(std::string* error) {
    static JNIEnv* s_env = nullptr;
    static std::string s_error;
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        // The option below points into this string, so it has to live until JNI_CreateJavaVM
        // returns.
        std::string classPath = std::string("-Djava.class.path=") + QN_JVM_CLASS_PATH;
        // -Xcheck:jni turns a misuse of JNI by the library into a fatal error; the bitmap
        // class draws its text with java.awt, without a display.
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Djava.awt.headless=true"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof(options) / sizeof(options[0]);
        args.options = options;
        // An option the VM does not know makes the start fail instead of being passed over.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        void* created = nullptr;
        jint result = JNI_CreateJavaVM(&vm, &created, &args);
        if (result != JNI_OK)
            s_error = "JNI_CreateJavaVM failed with " + std::to_string(result);
        else
            s_env = static_cast<JNIEnv*>(created);
    });
    if (!s_env && error)
        *error = s_error;
    return s_env;
}

jstring takeRecordedCalls(JNIEnv* env) {
    jclass calls = env->FindClass("net/harrowfen/bridgetest/Calls");
    if (!calls)
        return nullptr;
    jmethodID take = env->GetStaticMethodID(calls, "take", "()Ljava/lang/String;");
    // With no method id the call is skipped and the lookup's exception stays pending. Deleting a
    // local reference and checking for exceptions are both allowed in that state. The caller owns
    // the returned reference.
    auto text = take ? static_cast<jstring>(env->CallStaticObjectMethod(calls, take)) : nullptr;
    env->DeleteLocalRef(calls);
    return env->ExceptionCheck() ? nullptr : text;
}

std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown)
        return std::string();
    // Must come before the lookups below, as JNI forbids most calls while an exception is pending.
    env->ExceptionClear();
    // Kept when toString cannot be found, throws or returns null, so that a caught exception never
    // gives the empty text that means "none".
    std::string text = "a Java exception";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    if (toString) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (described && !env->ExceptionCheck()) {
            const char* chars = env->GetStringUTFChars(described, nullptr);
            text = chars;
            env->ReleaseStringUTFChars(described, chars);
        }
    }
    // Drops an exception raised by the lookup or by toString itself.
    env->ExceptionClear();
    return text;
}

} // namespace jvm

// Global references last until they are deleted. When create stopped part way, some of these
// members are still null.
JavaRenderer::~JavaRenderer() {
    if (!m_env)
        return;
    if (m_renderer)
        m_env->DeleteGlobalRef(m_renderer);
    if (m_class)
        m_env->DeleteGlobalRef(m_class);
}

// Replaces m_error each time, so after a success the text of an earlier failure is gone.
bool JavaRenderer::check() {
    m_error = jvm::takeException(m_env);
    return m_error.empty();
}

// A failed lookup raises a Java exception; check() is called for its effect of storing and
// clearing it. Callers must stop on null.
jmethodID JavaRenderer::method(const char* name, const char* signature) {
    jmethodID id = m_env->GetMethodID(m_class, name, signature);
    if (!id)
        check();
    return id;
}

bool JavaRenderer::create(const std::string& libraryPath) {
    m_env = jvm::env(&m_error);
    if (!m_env)
        return false;
    jclass local = m_env->FindClass(jvm::kRendererClass);
    // The check() records why the class was not found; the "&& false" makes the result false
    // whatever it returns.
    if (!local)
        return check() && false;
    // The local reference is given up at once; the member needs a global one to stay valid across
    // later calls.
    m_class = static_cast<jclass>(m_env->NewGlobalRef(local));
    m_env->DeleteLocalRef(local);

    jmethodID load = m_env->GetStaticMethodID(m_class, "loadLibrary", "(Ljava/lang/String;)V");
    if (!load)
        return check() && false;
    jstring path = m_env->NewStringUTF(libraryPath.c_str());
    // Comes before the object is made and used, since the class's native methods need the library.
    m_env->CallStaticVoidMethod(m_class, load, path);
    m_env->DeleteLocalRef(path);
    if (!check())
        return false;

    // JNI's fixed name for a constructor, whose signature returns void.
    jmethodID constructor = method("<init>", "()V");
    if (!constructor)
        return false;
    jobject renderer = m_env->NewObject(m_class, constructor);
    if (!check())
        return false;
    m_renderer = m_env->NewGlobalRef(renderer);
    m_env->DeleteLocalRef(renderer);
    return true;
}

bool JavaRenderer::setPaths(const std::string& packagePath, const std::string& storageRoot) {
    jmethodID id = method("setPaths", "(Ljava/lang/String;Ljava/lang/String;)Z");
    if (!id)
        return false;
    jstring package = m_env->NewStringUTF(packagePath.c_str());
    jstring storage = m_env->NewStringUTF(storageRoot.c_str());
    jboolean opened = m_env->CallBooleanMethod(m_renderer, id, package, storage);
    m_env->DeleteLocalRef(package);
    m_env->DeleteLocalRef(storage);
    // check() goes first because the returned value means nothing after an exception.
    return check() && opened;
}

bool JavaRenderer::onSurfaceCreated(int width, int height) {
    return callVoid("onSurfaceCreated", "(II)V", width, height);
}

bool JavaRenderer::onSurfaceChanged(int width, int height) {
    return callVoid("onSurfaceChanged", "(II)V", width, height);
}

bool JavaRenderer::onDrawFrame() {
    return callVoid("onDrawFrame", "()V");
}

// Splits the pointers into three parallel arrays, where one index means one pointer. Pointers 0 at
// (10, 20) and 1 at (30, 40) become ids {0, 1}, xs {10, 30} and ys {20, 40}. An empty list sends
// arrays of length zero.
bool JavaRenderer::touches(const char* name, const std::vector<Pointer>& pointers) {
    const auto count = static_cast<jsize>(pointers.size());
    jintArray ids = m_env->NewIntArray(count);
    jfloatArray xs = m_env->NewFloatArray(count);
    jfloatArray ys = m_env->NewFloatArray(count);
    for (jsize i = 0; i < count; ++i) {
        const Pointer& p = pointers[static_cast<size_t>(i)];
        const jint pointerId = p.id;
        m_env->SetIntArrayRegion(ids, i, 1, &pointerId);
        m_env->SetFloatArrayRegion(xs, i, 1, &p.x);
        m_env->SetFloatArrayRegion(ys, i, 1, &p.y);
    }
    const bool ok = callVoid(name, "([I[F[F)V", ids, xs, ys);
    m_env->DeleteLocalRef(ids);
    m_env->DeleteLocalRef(xs);
    m_env->DeleteLocalRef(ys);
    return ok;
}

bool JavaRenderer::touchesBegin(const std::vector<Pointer>& pointers) {
    return touches("handleTouchesBegin", pointers);
}

bool JavaRenderer::touchesMove(const std::vector<Pointer>& pointers) {
    return touches("handleTouchesMove", pointers);
}

bool JavaRenderer::touchesEnd(const std::vector<Pointer>& pointers) {
    return touches("handleTouchesEnd", pointers);
}

bool JavaRenderer::touchesCancel(const std::vector<Pointer>& pointers) {
    return touches("handleTouchesCancel", pointers);
}

bool JavaRenderer::keyDown(int keyCode) {
    jmethodID id = method("handleKeyDown", "(I)Z");
    if (!id)
        return false;
    jboolean handled = m_env->CallBooleanMethod(m_renderer, id, keyCode);
    // False means either that the key was not handled or that the call failed; error() is empty in
    // the first case.
    return check() && handled;
}

bool JavaRenderer::callWithText(const char* name, const std::u16string& text) {
    // Takes counted UTF-16 units, so the text reaches Java without passing through JNI's modified
    // UTF-8.
    jstring string = m_env->NewString(reinterpret_cast<const jchar*>(text.data()),
                                      static_cast<jsize>(text.size()));
    const bool ok = callVoid(name, "(Ljava/lang/String;)V", string);
    m_env->DeleteLocalRef(string);
    return ok;
}

bool JavaRenderer::insertText(const std::u16string& text) {
    return callWithText("handleInsertText", text);
}

bool JavaRenderer::deleteBackward() {
    return callVoid("handleDeleteBackward", "()V");
}

bool JavaRenderer::inputReturn() {
    return callVoid("handleInputReturn", "()V");
}

bool JavaRenderer::markText(const std::u16string& text) {
    return callWithText("handleMarkText", text);
}

std::u16string JavaRenderer::contentText() {
    jmethodID id = method("getContentText", "()Ljava/lang/String;");
    if (!id)
        return std::u16string();
    auto string = static_cast<jstring>(m_env->CallObjectMethod(m_renderer, id));
    // A null string without an exception also gives empty text, but then error() is empty.
    if (!check() || !string)
        return std::u16string();
    // The length counts UTF-16 units, so a character outside the basic plane takes two places.
    std::u16string text(static_cast<size_t>(m_env->GetStringLength(string)), u'\0');
    m_env->GetStringRegion(string, 0, static_cast<jsize>(text.size()),
                           reinterpret_cast<jchar*>(text.data()));
    m_env->DeleteLocalRef(string);
    return text;
}

bool JavaRenderer::onPause() {
    return callVoid("handleOnPause", "()V");
}

bool JavaRenderer::onResume() {
    return callVoid("handleOnResume", "()V");
}
