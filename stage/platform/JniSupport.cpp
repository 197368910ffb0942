/*
 * Holds the Java VM in an atomic pointer, so that threads can fetch it without a lock, and gets
 * each calling thread its own environment from it.
 */
#include "stage/platform/JniSupport.h"

#include "stage/platform/Log.h"

#include <atomic>

namespace stage {
namespace {
std::atomic<JavaVM*> g_vm{nullptr};
} // namespace

void setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* getJavaVM() {
    return g_vm.load();
}

JNIEnv* attachedJniEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm)
        return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (state == JNI_OK)
        return static_cast<JNIEnv*>(env);
    // Only a detached thread gets attached; other states, such as an unsupported JNI version, end
    // in null.
    if (state != JNI_EDETACHED ||
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        logPrint(LOG_ERROR, "JniSupport", "cannot attach the thread to the Java VM");
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

bool clearJavaException(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    // Printed first, as nothing is left to describe once the exception is cleared.
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

} // namespace stage
