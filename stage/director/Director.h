#pragma once
// The director: GL view, window size, projection, animation interval, the running
// scene and its replacement, statistics display and the main loop. It also carries the
// design window (one uniform scale), the font scale used by all text, the framebuffer
// transform, the frame semaphore that threads pace themselves on, a test period, a
// network-delay value and the foreground flag.
#include "stage/base/AffineTransform.h"
#include "stage/base/Clock.h"
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"
#include "stage/scene/SceneHost.h"

#include <atomic>
#include <mutex>

namespace stage {

class ActionManager;
class Array;
class EGLView;
class FrameSemaphore;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;
class KeypadDispatcher;
class LabelTTF;
class Volume;

// Only the orthographic projection of the 2D engine.
enum Projection { kProjection2D = 0 };

class Director : public Ref, public SceneHost {
public:
    static Director* sharedDirector();
    // Ends the director and frees it (test and shutdown use).
    static void purgeSharedDirector();

    // View and window.
    void setOpenGLView(EGLView* view);
    EGLView* getOpenGLView() const { return m_pobOpenGLView; }
    Size getWinSize() const override;
    Size getWinSizeInPixels() const override;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    void setProjection(Projection projection);
    void setProjection2D() override { setProjection(kProjection2D); }
    Projection getProjection() const { return m_eProjection; }
    void setViewport();
    Point convertToGL(const Point& viewPoint) const;
    Point convertToUI(const Point& glPoint) const;
    void setGLDefaultValues();
    void setDepthTest(bool on);
    void setAlphaBlending(bool on);

    // Scenes.
    Scene* getRunningScene() const { return m_pRunningScene; }
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Node* getNotificationNode() const { return m_pNotificationNode; }
    void setNotificationNode(Node* node);

    // Loop.
    double getAnimationInterval() const { return m_dAnimationInterval; }
    void setAnimationInterval(double seconds);
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return !m_bInvalid; }
    void pause();
    void resume();
    bool isPaused() const { return m_bPaused; }
    // One frame: updateScene() then drawing, then the autorelease pool is drained.
    void mainLoop();
    // Logic only, without drawing, for the background thread: runs only while the
    // director is in the background with its animation stopped, and never at the same
    // time as mainLoop() (a frame in progress makes it skip this step).
    void mainLoopOffline();
    // The logic step: frame delta, scheduler, then one post of the frame semaphore.
    void updateScene();
    void drawScene();
    // Ends the director at the next frame (purges caches and the view).
    void end();
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    float getDeltaTime() const { return m_fDeltaTime; }
    // The clock for frame deltas alone (the system clock by default or after null; a
    // fixed frame delta or a test passes a virtual one). The next frame delta after a
    // change is 0.
    void setClock(Clock* clock);
    // Number of draw calls made during the last drawn frame.
    unsigned int getDrawCallsLastFrame() const { return m_uDrawCallsLastFrame; }
    // Frames per second measured over the last statistics period.
    float getFrameRate() const { return m_fFrameRate; }

    // Statistics display: a label in the lower left corner with the frame rate and the
    // draw calls of a frame, refreshed every half second.
    void setDisplayStats(bool on) { m_bDisplayStats = on; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    void createStatsLabel();
    LabelTTF* getStatsLabel() const { return m_pStatsLabel; }

    // Shared services.
    Scheduler* getScheduler() const override { return m_pScheduler; }
    ActionManager* getActionManager() const override { return m_pActionManager; }
    TouchDispatcher* getTouchDispatcher() const override { return m_pTouchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() const override { return m_pKeypadDispatcher; }
    Volume* getVolume() const { return m_pVolume; }
    FrameSemaphore* getFrameSemaphore() const { return m_pFrameSemaphore; }

    // Design window with one uniform scale.
    void setAbstractWindowSize(const Size& size);
    const Size& getAbstractWindowSize() const { return m_obAbstractSize; }
    Size getWindowSizeFromAbstractSize(const Size& size) const override;
    Point getWindowPointFromAbstractPoint(const Point& point) const;
    Size getAbstractSizeFromWindowSize(const Size& size) const;
    Point getAbstractPointFromWindowPoint(const Point& point) const;
    float getAbstractScaleX() const { return m_fAbstractScaleX; }
    float getAbstractScaleY() const { return m_fAbstractScaleY; }
    void deployAbstractWindowMatrix() override;

    // Font scale.
    void setFontScale(float scale);
    float getFontScale() const { return m_fFontScale; }
    float getScaledCoef() const override { return m_fScaledCoef; }
    float getScaledFontSize(float size) const override;
    float getScaledContentLenRev(float len) const;
    Size getScaledContentSizeRev(const Size& size) const;
    Rect getScaledContentRectRev(const Rect& rect) const;

    // Framebuffer transform.
    void identifyFramebufferTransform() override;
    AffineTransform getInvertTransform() const override { return m_sFramebufferInverse; }
    void setInvertTransform(const AffineTransform& t) override { m_sFramebufferInverse = t; }
    AffineTransform getFramebufferTransform() const override;
    Point getViewScale() const override;

    int getLazyPaintCount() const override { return m_nLazyPaintCount; }
    void setLazyPaintCount(int count) { m_nLazyPaintCount = count; }

    // Test period: counts frames while it runs down.
    void setTestPeriod(float seconds);
    float getTestPeriod() const { return m_fTestPeriod; }
    int getTestFrameCount() const { return m_nTestFrameCount; }

    // Diagnostic settings the test console changes; the engine keeps them for its
    // diagnostic output (0 = off).
    void setPrintLimit(int limit) { m_nPrintLimit = limit; }
    int getPrintLimit() const { return m_nPrintLimit; }
    void setMemoryDisplay(int first, int second) {
        m_nMemoryDisplay[0] = first;
        m_nMemoryDisplay[1] = second;
    }
    int getMemoryDisplay(int index) const { return m_nMemoryDisplay[index & 1]; }

    // Network delay in milliseconds, set from ping replies.
    void setNetworkDelay(int ms) { m_nNetworkDelay = ms; }
    int getNetworkDelay() const { return m_nNetworkDelay; }
    // The value itself, for a thread that sets it and reaches nothing else of the director.
    std::atomic<int>& networkDelay() { return m_nNetworkDelay; }

    // The rectangle the scripts give for fitting the view around the soft keyboard.
    void setKeyboardAdapterRect(const Rect& rect) { m_obKeyboardAdapterRect = rect; }
    const Rect& getKeyboardAdapterRect() const { return m_obKeyboardAdapterRect; }

    // Whether the application is in the foreground.
    void setForeground(bool foreground) { m_bForeground = foreground; }
    bool isForeground() const { return m_bForeground; }

    // Called by the platform when the GL context was re-created and everything was reloaded.
    void resetDeltaTime() { m_bNextDeltaTimeZero = true; }

protected:
    Director();
    ~Director() override;
    bool init();
    void calculateDeltaTime();
    void setNextScene();
    void showStats();
    void purgeDirector();

    EGLView* m_pobOpenGLView = nullptr;
    Projection m_eProjection = kProjection2D;
    double m_dAnimationInterval = 1.0 / 60;
    // Read by the background thread.
    std::atomic<bool> m_bInvalid{true};
    bool m_bPaused = false;
    bool m_bPurgeDirectorInNextLoop = false;
    bool m_bDisplayStats = false;
    bool m_bNextDeltaTimeZero = true;
    bool m_bSendCleanupToScene = false;
    std::atomic<bool> m_bForeground{true};
    // Held by mainLoop() and mainLoopOffline(): one logic step at a time.
    std::mutex m_loopMutex;
    float m_fDeltaTime = 0;
    int64_t m_lastUpdateMicros = 0;
    unsigned int m_uTotalFrames = 0;
    unsigned int m_uDrawCallsLastFrame = 0;
    Clock* m_pClock = nullptr;

    Scene* m_pRunningScene = nullptr;
    Scene* m_pNextScene = nullptr;
    Array* m_pobScenesStack = nullptr;
    Node* m_pNotificationNode = nullptr;
    LabelTTF* m_pStatsLabel = nullptr;

    Scheduler* m_pScheduler = nullptr;
    ActionManager* m_pActionManager = nullptr;
    TouchDispatcher* m_pTouchDispatcher = nullptr;
    KeypadDispatcher* m_pKeypadDispatcher = nullptr;
    Volume* m_pVolume = nullptr;
    FrameSemaphore* m_pFrameSemaphore = nullptr;

    Size m_obAbstractSize;
    float m_fAbstractScaleX = 1, m_fAbstractScaleY = 1;
    float m_fFontScale = 1, m_fScaledCoef = 1;
    AffineTransform m_sFramebufferInverse;
    int m_nLazyPaintCount = 0;
    float m_fTestPeriod = 0;
    int m_nTestFrameCount = 0;
    int m_nPrintLimit = 0;
    int m_nMemoryDisplay[2] = {0, 0};
    // Written by the receive thread of the game connection.
    std::atomic<int> m_nNetworkDelay{0};
    Rect m_obKeyboardAdapterRect;

    // Statistics over the current period.
    float m_fStatsElapsed = 0;
    unsigned int m_uStatsFrames = 0;
    float m_fFrameRate = 0;
};

} // namespace stage
