#pragma once
// The Java VM that the engine's Android platform calls through. The library's load entry
// hands it over; a thread that calls Java is attached on its first call.
#include <jni.h>

namespace stage {

void setJavaVM(JavaVM* vm);
// The calling thread's environment, attaching the thread when needed; null without a VM.
JNIEnv* attachedJniEnv();
// Clears a pending Java exception; true when there was one.
bool clearJavaException(JNIEnv* env);

} // namespace stage
