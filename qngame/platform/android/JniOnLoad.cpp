// The library's load entry, called by the Java VM when the application loads it.
#include "AppEntries.h"
#include "CrashLog.h"
#include "TalkingDataAnalytics.h"
#include "stage/platform/JniSupport.h"

namespace {
void installCrashHandlers(const NativeLogPaths& paths) {
    crashlog::setLogPath(paths.log.c_str());
    crashlog::setupSignals();
}
} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    stage::setJavaVM(vm);
    appSetCrashHandlerInstaller(installCrashHandlers);
    appSetAnalyticsBridge(talkingDataAnalytics());
    return JNI_VERSION_1_4;
}
