// The library's load entry, called by the Java VM when the application loads it.
#include "AppEntries.h"
#include "BridgeJavaVM.h"
#include "CrashLog.h"
#include "JavaVMSlot.h"

namespace {
void installCrashHandlers(const NativeLogPaths& paths) {
    crashlog::setLogPath(paths.log.c_str());
    crashlog::setupSignals();
}
} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    qnSetJavaVM(vm);
    bridgeSetJavaVM(vm);
    appSetCrashHandlerInstaller(installCrashHandlers);
    return JNI_VERSION_1_4;
}
