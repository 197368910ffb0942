// The library's load entry, called by the Java VM when the application loads it.
#include "JavaVMSlot.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    qnSetJavaVM(vm);
    return JNI_VERSION_1_4;
}
