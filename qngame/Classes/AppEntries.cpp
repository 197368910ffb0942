#include "AppEntries.h"

#include "GameApplication.h"
#include "QnEGLView.h"
#include "stage/director/Background.h"
#include "stage/director/Director.h"
#include "stage/director/NotificationCenter.h"
#include "stage/gl/ShaderCache.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"
#include "stage/script/ScriptEngine.h"

using namespace stage;

namespace {
bool s_bOpenGLInitialised = false;
NativeLogPaths s_logPaths;
GameApplication* s_pApplication = nullptr;
} // namespace

bool isOpenGLInitialised() {
    return s_bOpenGLInitialised;
}

const NativeLogPaths& nativeLogPaths() {
    return s_logPaths;
}

void appRendererInit(int width, int height) {
    s_bOpenGLInitialised = true;
    if (Director::sharedDirector()->getOpenGLView()) {
        Application::sharedApplication()->resetAll();
        return;
    }
    const std::string root = FileUtils::sharedFileUtils()->getWritablePath();
    s_logPaths.flag = root + "flag.txt";
    s_logPaths.raw = root + "qn_native_log_raw.txt";
    s_logPaths.log = root + "qn_native_log.txt";
    logPrint(LOG_DEBUG, "JNI_MAIN", "daemon path:flag(%s)raw(%s)log(%s)", s_logPaths.flag.c_str(),
             s_logPaths.raw.c_str(), s_logPaths.log.c_str());

    // The engine's built-in programs, once per process; a new context rebuilds them.
    ShaderCache::sharedShaderCache()->loadDefaultShaders();
    QnEGLView::sharedOpenGLView()->setFrameSize(static_cast<float>(width),
                                                static_cast<float>(height));
    s_pApplication = new GameApplication();
    s_pApplication->run();
}

void appEnginePause() {
    if (Application* application = Application::sharedApplication())
        application->applicationDidEnterBackground();
    NotificationCenter::sharedNotificationCenter()->postNotification("event_come_to_background");
}

void appEngineResume() {
    if (!Director::sharedDirector()->getOpenGLView())
        return;
    if (Application* application = Application::sharedApplication())
        application->applicationWillEnterForeground();
}

void appShutdown() {
    Background::sharedBackground()->end();
    // Purging the director ends the view, which ends the thread framework.
    Director::purgeSharedDirector();
    delete s_pApplication;
    s_pApplication = nullptr;
    // Releasing the script engine closes the script state.
    ScriptEngineManager::purgeSharedManager();
}
