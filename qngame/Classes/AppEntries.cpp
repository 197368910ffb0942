/*
 * Forwards the host's calls to the engine's shared objects and keeps the little state that belongs
 * to the process: the log paths, the crash handler installer and the application object. The paths
 * and the crash handler installer have to be set before the first appRendererInit(), which uses
 * them and then creates and runs the application. Later calls of it find a view and only reset
 * what is there. Touches and keys are dropped while there is no live view, and appShutdown() takes
 * everything down in a fixed order.
 */
#include "AppEntries.h"

#include "AnalyticsBridge.h"
#include "AppResVerify.h"
#include "DeviceBridge.h"
#include "GameApplication.h"
#include "QnEGLView.h"
#include "devtools/QnRestrict.h"
#include "stage/director/Background.h"
#include "stage/director/Director.h"
#include "stage/director/NotificationCenter.h"
#include "stage/gl/ShaderCache.h"
#include "stage/input/IMEDispatcher.h"
#include "stage/input/KeypadDispatcher.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"
#include "stage/platform/TextRenderer.h"
#include "stage/script/ScriptEngine.h"

using namespace stage;

namespace {
const char* const kTag = "JNI_MAIN";

bool s_bOpenGLInitialised = false;
NativeLogPaths s_logPaths;
CrashHandlerInstaller s_crashHandlerInstaller = nullptr;
GameApplication* s_pApplication = nullptr;

// Input before the first native init, or after the view ended, has nowhere to go.
EGLView* inputView() {
    EGLView* view = Director::sharedDirector()->getOpenGLView();
    return view && !view->isEnded() ? view : nullptr;
}

// Zero and negative sizes are logged and refused before they reach the view; the caller returns
// without changing anything.
bool validSize(int width, int height, const char* what) {
    if (width > 0 && height > 0)
        return true;
    logPrint(LOG_ERROR, kTag, "%s with a surface of %dx%d ignored", what, width, height);
    return false;
}
} // namespace

bool isOpenGLInitialised() {
    return s_bOpenGLInitialised;
}

// The strings are empty until the first successful appRendererInit() fills them. The reference is
// to a static object, so it stays valid and shows the later values.
const NativeLogPaths& nativeLogPaths() {
    return s_logPaths;
}

void appSetCrashHandlerInstaller(CrashHandlerInstaller installer) {
    s_crashHandlerInstaller = installer;
}

// The writable path is set even when the package path is refused; the result speaks for the
// package alone.
bool appSetPaths(const std::string& packagePath, const std::string& storageRoot) {
    FileUtils* files = FileUtils::sharedFileUtils();
    files->setWritablePath(storageRoot);
    return files->setPackagePath(packagePath);
}

void appSetTextRenderer(TextRenderer* renderer) {
    TextRenderer::setShared(renderer);
}

void appSetAnalyticsBridge(AnalyticsBridge* bridge) {
    AnalyticsBridge::install(bridge);
}

void appSetDeviceBridge(DeviceBridge* bridge) {
    DeviceBridge::install(bridge);
}

void appSetDevelopmentMode(bool on) {
    AppResVerify::setDevelopmentMode(on);
}

void appStartTestConsole(const char* address) {
    QnRestrict::sharedRestrict()->startThread(address);
}

void appSetFrameClock(Clock* clock) {
    Director::sharedDirector()->setClock(clock);
}

void appRendererInit(int width, int height) {
    if (!validSize(width, height, "native init"))
        return;
    s_bOpenGLInitialised = true;
    // A view that already exists means the surface was created again. The application, log paths
    // and crash handler of the first call are kept, and only resetAll() runs.
    if (Director::sharedDirector()->getOpenGLView()) {
        Application::sharedApplication()->resetAll();
        return;
    }
    // The file names are appended without a separator, so the writable path has to end in a slash:
    // "/data/" gives "/data/flag.txt".
    const std::string root = FileUtils::sharedFileUtils()->getWritablePath();
    s_logPaths.flag = root + "flag.txt";
    s_logPaths.raw = root + "qn_native_log_raw.txt";
    s_logPaths.log = root + "qn_native_log.txt";
    logPrint(LOG_DEBUG, kTag, "daemon path:flag(%s)raw(%s)log(%s)", s_logPaths.flag.c_str(),
             s_logPaths.raw.c_str(), s_logPaths.log.c_str());
    // Installed before the shaders load and the application runs, so that a crash in either can
    // already be handled. The paths must be filled by then.
    if (s_crashHandlerInstaller)
        s_crashHandlerInstaller(s_logPaths);

    // The engine's built-in programs, once per process; a new context rebuilds them.
    ShaderCache::sharedShaderCache()->loadDefaultShaders();
    QnEGLView::sharedOpenGLView()->setFrameSize(static_cast<float>(width),
                                                static_cast<float>(height));
    // Owned here and deleted in appShutdown(). The frame size is set above, so it is in place when
    // run() starts.
    s_pApplication = new GameApplication();
    s_pApplication->run();
}

void appSurfaceChanged(int width, int height) {
    if (!validSize(width, height, "surface change"))
        return;
    Director* director = Director::sharedDirector();
    EGLView* view = director->getOpenGLView();
    const Size size(static_cast<float>(width), static_cast<float>(height));
    // Android reports the size once right after the surface is created: nothing changed.
    if (!view || view->getFrameSize() == size)
        return;
    view->setFrameSize(size.width, size.height);
    director->setGLDefaultValues();
    // The abstract size is passed back unchanged: the call is made because the frame size beneath
    // it changed, for example from 800x480 to 480x800. The view must therefore have its new size
    // first.
    director->setAbstractWindowSize(director->getAbstractWindowSize());
}

void appDrawFrame() {
    Director::sharedDirector()->mainLoop();
}

// The arrays run in parallel, with count entries each. The same holds for the move, end and cancel
// calls below.
void appTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    if (EGLView* view = inputView())
        view->handleTouchesBegin(count, ids, xs, ys);
}

void appTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    if (EGLView* view = inputView())
        view->handleTouchesMove(count, ids, xs, ys);
}

void appTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    if (EGLView* view = inputView())
        view->handleTouchesEnd(count, ids, xs, ys);
}

void appTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    if (EGLView* view = inputView())
        view->handleTouchesCancel(count, ids, xs, ys);
}

// The result is the dispatcher's answer for the back and menu keys. It is false for other key
// codes and while no live view exists, so the host can tell that the key was not used.
bool appKeyDown(int keyCode) {
    if (!inputView())
        return false;
    KeypadDispatcher* keypad = Director::sharedDirector()->getKeypadDispatcher();
    switch (keyCode) {
    case kAppKeyBack:
        return keypad->dispatchKeypadMSG(kTypeBackClicked);
    case kAppKeyMenu:
        return keypad->dispatchKeypadMSG(kTypeMenuClicked);
    default:
        return false;
    }
}

// The length counts bytes, not characters: an accented letter that takes two bytes in UTF-8 counts
// as 2.
void appInsertText(const std::string& text) {
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(),
                                                          static_cast<int>(text.size()));
}

void appDeleteBackward() {
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void appInputReturn() {
    IMEDispatcher::sharedDispatcher()->dispatchInputReturn();
}

void appMarkText(const std::string& text) {
    IMEDispatcher::sharedDispatcher()->dispatchMarkText(text);
}

std::string appContentText() {
    return IMEDispatcher::sharedDispatcher()->getContentText();
}

void appEnginePause() {
    if (Application* application = Application::sharedApplication())
        application->applicationDidEnterBackground();
    // Posted even when there is no application object, and after the application has been told, so
    // listeners run once it has handled the pause.
    NotificationCenter::sharedNotificationCenter()->postNotification("event_come_to_background");
}

void appEngineResume() {
    // A resume can arrive before the first native init; without a view there is nothing to bring
    // back.
    if (!Director::sharedDirector()->getOpenGLView())
        return;
    if (Application* application = Application::sharedApplication())
        application->applicationWillEnterForeground();
}

double appAnimationInterval() {
    return Director::sharedDirector()->getAnimationInterval();
}

// False before a view exists as well as while it runs, so a host loop may ask from the start.
bool appHasEnded() {
    EGLView* view = EGLView::sharedOpenGLView();
    return view && view->isEnded();
}

void appShutdown() {
    // The console's thread and listeners go first, while the director they use still runs.
    QnRestrict::sharedRestrict()->finishThread();
    Background::sharedBackground()->end();
    // Purging the director ends the view, which ends the thread framework. The ended view
    // goes with it, so that a later native init starts from a fresh one.
    Director::purgeSharedDirector();
    delete EGLView::sharedOpenGLView();
    // The pointer is null if native init never ran, and deleting null does nothing. Resetting it
    // lets a later init create a new application.
    delete s_pApplication;
    s_pApplication = nullptr;
    // Releasing the script engine closes the script state.
    ScriptEngineManager::purgeSharedManager();
    // The host's renderer and analytics bridge are detached after the director, application and
    // scripts are gone, so the teardown above can still use them. From here on the engine no
    // longer refers to these two host objects.
    TextRenderer::setShared(nullptr);
    AnalyticsBridge::install(nullptr);
}
