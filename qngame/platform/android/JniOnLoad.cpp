// The library's load entry, called by the Java VM when the application loads it.
#include "AppEntries.h"
#include "CrashLog.h"
#include "JniTextRenderer.h"
#include "TalkingDataAnalytics.h"
#include "stage/platform/JniSupport.h"

namespace {
// Text is drawn by the Java bitmap class of the application.
JniTextRenderer s_textRenderer;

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
    appSetTextRenderer(&s_textRenderer);
    return JNI_VERSION_1_4;
}
