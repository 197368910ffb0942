#include "stage/platform/Storage.h"

#include "stage/platform/JniSupport.h"

namespace stage {
namespace {

// Local references made here are dropped when the frame is popped.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env) : m_env(env), m_pushed(env->PushLocalFrame(4) == 0) {}
    ~LocalFrame() {
        if (m_pushed)
            m_env->PopLocalFrame(nullptr);
    }
    bool ok() const { return m_pushed; }

private:
    JNIEnv* m_env;
    bool m_pushed;
};

} // namespace

// android.os.StatFs of the path: the bytes available to the application.
int64_t freeStorageBytes(const std::string& path) {
    JNIEnv* env = path.empty() ? nullptr : attachedJniEnv();
    if (!env)
        return -1;
    LocalFrame frame(env);
    if (!frame.ok())
        return -1;
    jclass statFs = env->FindClass("android/os/StatFs");
    if (clearJavaException(env) || !statFs)
        return -1;
    jmethodID init = env->GetMethodID(statFs, "<init>", "(Ljava/lang/String;)V");
    jmethodID available = env->GetMethodID(statFs, "getAvailableBytes", "()J");
    if (clearJavaException(env) || !init || !available)
        return -1;
    jstring jpath = env->NewStringUTF(path.c_str());
    if (clearJavaException(env) || !jpath)
        return -1;
    // StatFs throws IllegalArgumentException for a path it cannot stat.
    jobject stats = env->NewObject(statFs, init, jpath);
    if (clearJavaException(env) || !stats)
        return -1;
    const jlong bytes = env->CallLongMethod(stats, available);
    if (clearJavaException(env))
        return -1;
    return static_cast<int64_t>(bytes);
}

} // namespace stage
