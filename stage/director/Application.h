#pragma once
// The application base: one instance per process. The platform runs its loop, which
// calls applicationDidFinishLaunching once, and delivers background and foreground.
namespace stage {

enum LanguageType { kLanguageEnglish = 0, kLanguageChinese = 1 };
enum TargetPlatform { kTargetLinux = 0, kTargetAndroid = 1 };

class Application {
public:
    Application();
    virtual ~Application();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The pace at which the platform runs frames (the director passes its interval on).
    virtual void setAnimationInterval(double interval);
    double getAnimationInterval() const { return m_dAnimationInterval; }
    virtual LanguageType getCurrentLanguage();
    virtual TargetPlatform getTargetPlatform();
    virtual bool isBackground();
    // After a GL context loss: ends the background thread, invalidates and reloads
    // textures, shaders and GL state, and posts "event_come_to_foreground".
    virtual void resetAll();

    // Calls applicationDidFinishLaunching; the platform then drives the frames.
    int run();

    static Application* sharedApplication();

private:
    static Application* s_pSharedApplication;
    double m_dAnimationInterval = 1.0 / 60;
};

} // namespace stage
