#pragma once
// The Java VM the library was loaded into, kept for the engine's and the service
// bridges' JNI calls (they attach their threads through it).
#include <jni.h>

void qnSetJavaVM(JavaVM* vm);
JavaVM* qnGetJavaVM();
