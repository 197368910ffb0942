/*
 * Registers the single application object, reports language and platform, and rebuilds the GL side
 * after a context loss. resetAll() depends on its order: stop the background thread, forget the
 * old GL objects, recreate shaders and textures, restore the matrices and the director's GL
 * settings, then tell the observers.
 */
#include "stage/director/Application.h"

#include "stage/base/Assert.h"
#include "stage/director/Background.h"
#include "stage/director/Director.h"
#include "stage/director/NotificationCenter.h"
#include "stage/gl/DrawPrimitives.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/MatrixStack.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/TextureCache.h"

#include <cstdlib>
#include <cstring>

namespace stage {

Application* Application::s_pSharedApplication = nullptr;

Application::Application() {
    STAGE_ASSERT(!s_pSharedApplication, "only one application object per process");
    s_pSharedApplication = this;
}

Application::~Application() {
    if (s_pSharedApplication == this)
        s_pSharedApplication = nullptr;
}

Application* Application::sharedApplication() {
    return s_pSharedApplication;
}

int Application::run() {
    // Gives a process exit status: 0 when launching succeeded, 1 when it failed.
    return applicationDidFinishLaunching() ? 0 : 1;
}

void Application::setAnimationInterval(double interval) {
    m_dAnimationInterval = interval;
}

LanguageType Application::getCurrentLanguage() {
    const char* lang = getenv("LANG");
    // A value such as "zh_CN.UTF-8" selects Chinese; another language, or no LANG at all, selects
    // English.
    return lang && strncmp(lang, "zh", 2) == 0 ? kLanguageChinese : kLanguageEnglish;
}

TargetPlatform Application::getTargetPlatform() {
#ifdef __ANDROID__
    return kTargetAndroid;
#else
    return kTargetLinux;
#endif
}

bool Application::isBackground() {
    return !Director::sharedDirector()->isForeground();
}

void Application::resetAll() {
    // The background thread runs the logic step; it must not run while GL objects reload.
    Background::sharedBackground()->end();
    // Every GL object of the lost context is gone: forget them, then build them again.
    TextureCache::invalidateAllTextures();
    DrawPrimitives::init();
    GLStateCache::invalidateStateCache();
    ShaderCache::sharedShaderCache()->reloadDefaultShaders();
    TextureCache::reloadAllTextures();
    // setGLDefaultValues() loads the projection into this stack, so the reset has to come first.
    MatrixStack::shared()->reset();
    Director* director = Director::sharedDirector();
    director->setGLDefaultValues();
    director->resetDeltaTime();
    // Posted last, so that observers run when shaders, textures and matrices are in place again.
    NotificationCenter::sharedNotificationCenter()->postNotification("event_come_to_foreground");
}

} // namespace stage
