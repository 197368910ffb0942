#pragma once
// The one Java VM of the process that the engine's JNI helpers and the system's service
// bridges call through. The library's load entry hands it over; without one (the desktop
// host) there is no environment and the callers do what they do without the Java part. A
// thread that calls Java is attached on its first call.
#include <jni.h>

namespace stage {

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();
// The calling thread's environment, attaching the thread when needed; null without a VM.
JNIEnv* attachedJniEnv();
// Clears a pending Java exception; true when there was one.
bool clearJavaException(JNIEnv* env);

} // namespace stage
