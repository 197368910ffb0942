#include "GameApplication.h"

#include "AnalyticsBridge.h"
#include "AppObserverDelegate.h"
#include "AppResVerify.h"
#include "QnAppPauseResume.h"
#include "QnEGLView.h"
#include "QnMainLayer.h"
#include "devtools/QnRestrict.h"
#include "label_nodes/LabelStringProvider.h"
#include "lua_normal/LuaBuffer.h"
#include "lua_normal/LuaNormal.h"
#include "lua_normal/QnConfig.h"
#include "lua_normal/QnLuaRegist.h"
#include "lua_normal/QnMainBoard.h"
#include "lua_normal/QnThreadScript.h"
#include "script_support/LuaEngine.h"
#include "script_support/QnDebug.h"
#include "stage/actions/DelayTime.h"
#include "stage/actions/Fade.h"
#include "stage/actions/Sequence.h"
#include "stage/audio/AudioEngine.h"
#include "stage/director/Background.h"
#include "stage/director/Director.h"
#include "stage/director/NotificationCenter.h"
#include "stage/gl/Texture2D.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"
#include "stage/scene/CallFuncN.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

extern "C" {
#include <lua.h>
}

using namespace stage;

AppObserverDelegate* GameApplication::m_pObserver = nullptr;
Scene* GameApplication::pScene = nullptr;

namespace {

// The registration object of the script start-up; owned.
QnLuaRegist* s_pLuaRegist = nullptr;

const char* const kDesignLogoFile = "assets/resverify/logo.png";
const char* const kPartnerLogoFile = "assets/resverify/third_logo.png";
const char* const kStringModule = "assets/resverify/string_in_res_verify";
const float kDesignWidth = 800;
const float kDesignHeight = 480;
const float kLogoShowSeconds = 2;
const float kLogoFadeSeconds = 1;
const int kDefaultFramesPerSecond = 30;

// The test console's commands that the application listens to, in registration order.
struct ConsoleListener {
    const char* name;
    SEL_RestrictNotify method;
};
const ConsoleListener kConsoleListeners[] = {
    {"limit", restrict_selector(AppObserverDelegate::listenRestrictLimit)},
    {"input", restrict_selector(AppObserverDelegate::listenRestrictInput)},
    {"memory", restrict_selector(AppObserverDelegate::listenRestrictMemory)},
    {"texture", restrict_selector(AppObserverDelegate::listenRestrictTexture)},
    {"fonttex", restrict_selector(AppObserverDelegate::listenFontCommand)},
};

// The logos scale with the window on each axis on its own, not by the design scale.
Point logoScale() {
    Size win = Director::sharedDirector()->getWinSize();
    return Point(win.width / kDesignWidth, win.height / kDesignHeight);
}

// Puts a logo at the window centre of the start scene and runs its show, fade and
// callback. A picture that cannot be loaded leaves an empty node in its place, so that
// the timeline and the callback stay as they are.
void showLogoSprite(const std::string& file, SEL_CallFuncN callback, Ref* target) {
    Node* logo = Sprite::create(file);
    if (!logo) {
        logPrint(LOG_ERROR, "GameApplication", "logo %s cannot be shown", file.c_str());
        logo = Node::create();
    }
    Size win = Director::sharedDirector()->getWinSize();
    Point scale = logoScale();
    logo->setAnchorPoint(Point(0.5f, 0.5f));
    logo->setPosition(Point(win.width / 2, win.height / 2));
    GameApplication::getStartScene()->addChild(logo);
    logo->setScaleX(scale.x);
    logo->setScaleY(scale.y);
    logo->runAction(
        Sequence::create({DelayTime::create(kLogoShowSeconds), FadeOut::create(kLogoFadeSeconds),
                          CallFuncN::create(target, callback)}));
}

// Runs inside the script engine's protected call with the state in hand.
void registerScriptApi(lua_State* L, void*) {
    QnSetMainBoardSource([]() -> Layer* { return QnMainLayer::sharedLayer(); });
    s_pLuaRegist = new QnLuaRegist(L);
    QnLuaRegistCallbackAll(s_pLuaRegist);
    lua_initbuffer(L);
    QnDebugStart(L);
    QnThreadStartAll(L);

    lua_getglobal(L, "require");
    lua_pushstring(L, kStringModule);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        // Start-up goes on with the defaults of whatever the module did not set.
        const char* message = lua_tostring(L, -1);
        logPrint(LOG_ERROR, "GameApplication", "%s: %s", kStringModule,
                 message ? message : "error object is not a string");
        lua_pop(L, 1);
    }

    Director* director = Director::sharedDirector();
    director->setDisplayStats(getConfigBoolean(L, "QN_STAGE_STATS_DISPLAY", false));
    int fps = getConfigInteger(L, "QN_STAGE_FRAMES_PER_SECOND", kDefaultFramesPerSecond);
    if (fps <= 0) {
        logPrint(LOG_ERROR, "GameApplication", "QN_STAGE_FRAMES_PER_SECOND %d ignored", fps);
        fps = kDefaultFramesPerSecond;
    }
    director->setAnimationInterval(1.0 / fps);
}

} // namespace

GameApplication::GameApplication() {
    m_pObserver = new AppObserverDelegate(this);
}

GameApplication::~GameApplication() {
    delete s_pLuaRegist;
    s_pLuaRegist = nullptr;
    AudioEngine::end();
    NotificationCenter::sharedNotificationCenter()->removeObserver(m_pObserver,
                                                                   "event_come_to_foreground");
    // The console retains its listeners' target, which must not outlive the application
    // it calls.
    for (const ConsoleListener& listener : kConsoleListeners)
        QnRestrict::sharedRestrict()->removeListener(listener.name);
    releaseAndClear(m_pObserver);
}

bool GameApplication::applicationDidFinishLaunching() {
    AnalyticsBridge::send("startGame", {{"userName", "userName"}});
    Texture2D::PVRImagesHavePremultipliedAlpha(true);
    // Labels put their text together from the shared glyph images.
    installLabelStringProvider();

    Director* director = Director::sharedDirector();
    director->setOpenGLView(QnEGLView::sharedOpenGLView());
    director->setProjection(kProjection2D);
    director->setAbstractWindowSize(Size(kDesignWidth, kDesignHeight));
    director->createStatsLabel();

    NotificationCenter::sharedNotificationCenter()->addObserver(
        m_pObserver, callfuncO_selector(AppObserverDelegate::listenNotification),
        "event_come_to_foreground", nullptr);

    for (const ConsoleListener& listener : kConsoleListeners)
        QnRestrict::sharedRestrict()->addListener(listener.name, m_pObserver, listener.method);

    pScene = Scene::create();
    director->runWithScene(pScene);

    FileUtils* files = FileUtils::sharedFileUtils();
    if (files->isFileExist(files->fullPathForFilename(kPartnerLogoFile))) {
        showLogoSprite(kPartnerLogoFile,
                       callfuncN_selector(AppObserverDelegate::listenPartnerLogoFinish),
                       m_pObserver);
    } else {
        showLogo(nullptr);
    }
    return true;
}

void GameApplication::showLogo(Node* node) {
    (void)node;
    showLogoSprite(kDesignLogoFile, callfuncN_selector(AppObserverDelegate::listenLoadFinish),
                   m_pObserver);
}

void GameApplication::startAppverify() {
    LuaEngine* engine = LuaEngine::engine();
    ScriptEngineManager::sharedManager()->setScriptEngine(engine);
    engine->executeCustomFunction(registerScriptApi, nullptr);

    Scene* scene = Scene::create();
    scene->addChild(AppResVerify::create());
    Director::sharedDirector()->replaceScene(scene);
}

void GameApplication::applicationDidEnterBackground() {
    Director* director = Director::sharedDirector();
    director->stopAnimation();
    AudioEngine::sharedEngine()->pauseBackgroundMusic();
    Background* background = Background::sharedBackground();
    background->setInterval(0.2);
    background->start();
    director->setForeground(false);
}

void GameApplication::applicationWillEnterForeground() {
    Director* director = Director::sharedDirector();
    director->startAnimation();
    AudioEngine::sharedEngine()->resumeBackgroundMusic();
    // A resume that kept the GL context gets no native init and so no
    // "event_come_to_foreground": without this the director would stay in the background
    // and the next foreground-only drawing call would stop the program.
    if (director->getOpenGLView())
        director->setForeground(true);
}

void GameApplication::enteredForeground() {
    QnAppResume();
    Director::sharedDirector()->setForeground(true);
}
