/*
 * Owns the scene stack, the scheduler, the action manager and the input dispatchers, and turns the
 * platform's calls into frames. Scene changes are requests: they edit the stack and set
 * m_pNextScene, and drawScene() makes the switch between the logic update and the drawing.
 * mainLoop() runs a whole frame and mainLoopOffline() the logic alone; a mutex keeps the two from
 * overlapping. Window size, projection and design scale derive from the view, so the view has to
 * be set before they are used.
 */
#include "stage/director/Director.h"

#include "stage/actions/ActionManager.h"
#include "stage/base/Array.h"
#include "stage/base/Assert.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/base/SaturatedCast.h"
#include "stage/base/Touch.h"
#include "stage/director/Application.h"
#include "stage/director/EGLView.h"
#include "stage/director/FrameSemaphore.h"
#include "stage/director/Volume.h"
#include "stage/gl/DrawStats.h"
#include "stage/gl/GLForeground.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/MatrixStack.h"
#include "stage/gl/TextureCache.h"
#include "stage/input/KeypadDispatcher.h"
#include "stage/input/TouchDispatcher.h"
#include "stage/platform/Log.h"
#include "stage/scene/FrameBuffer.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/Scene.h"
#include "stage/scene/SpriteFrameCache.h"
#include "stage/scheduler/Scheduler.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cstdio>

namespace stage {
namespace {
Director* s_sharedDirector = nullptr;
// Depth range of the orthographic projection: nodes may use z for ordering.
constexpr float kZRange = 1024.0f;
// Seconds over which the statistics display averages the frame rate.
constexpr float kStatsPeriod = 0.5f;
// Unknown font names select the platform's default font.
constexpr const char* kStatsFontName = "Arial";
constexpr float kStatsFontSize = 16;
} // namespace

Director* Director::sharedDirector() {
    if (!s_sharedDirector) {
        // Assigned before init(), so that a call to sharedDirector() made during init() finds this
        // object instead of creating another.
        s_sharedDirector = new Director();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

void Director::purgeSharedDirector() {
    if (!s_sharedDirector)
        return;
    Director* director = s_sharedDirector;
    director->purgeDirector();
    // Released while still the shared director: layers dying with it unregister from its
    // dispatchers, which it releases last.
    director->release();
    s_sharedDirector = nullptr;
}

Director::Director() = default;

bool Director::init() {
    m_pClock = Clock::system();
    m_pobScenesStack = new Array();
    m_pScheduler = new Scheduler();
    m_pActionManager = new ActionManager();
    // The scheduler drives the action manager, so actions advance by the same delta as scheduled
    // callbacks and stand still while the director is paused.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kPrioritySystem, false);
    // The layers below reach the director only through what it registers here.
    FrameScheduler::setMain(m_pScheduler);
    Touch::setViewToGL(
        [](const Point& inView) { return Director::sharedDirector()->convertToGL(inView); });
    setGLForegroundQuery([] { return Director::sharedDirector()->isForeground(); });
    SceneHost::setProvider([]() -> SceneHost* { return Director::sharedDirector(); });
    m_pTouchDispatcher = new TouchDispatcher();
    m_pKeypadDispatcher = new KeypadDispatcher();
    m_pVolume = new Volume();
    m_pFrameSemaphore = new FrameSemaphore();
    return true;
}

Director::~Director() {
    // Scenes and nodes go first, while the scheduler, action manager and dispatchers still exist
    // for them to unregister from.
    releaseAndClear(m_pStatsLabel);
    releaseAndClear(m_pNotificationNode);
    releaseAndClear(m_pRunningScene);
    releaseAndClear(m_pNextScene);
    releaseAndClear(m_pobScenesStack);
    // Actions and schedules hold their targets, which hold these managers: break the
    // cycles so that nodes still scheduled go too.
    if (m_pActionManager)
        m_pActionManager->removeAllActions();
    if (m_pScheduler)
        m_pScheduler->unscheduleAll();
    // Clears the global pointer only if it still names this scheduler, so that another one
    // registered since stays in place.
    if (FrameScheduler::main() == m_pScheduler)
        FrameScheduler::setMain(nullptr);
    releaseAndClear(m_pActionManager);
    releaseAndClear(m_pScheduler);
    releaseAndClear(m_pTouchDispatcher);
    releaseAndClear(m_pKeypadDispatcher);
    releaseAndClear(m_pVolume);
    releaseAndClear(m_pFrameSemaphore);
}

// ---- View and window ----

void Director::setOpenGLView(EGLView* view) {
    // Stored without taking a reference. A non-null view needs its GL context current here,
    // because the default GL state is set at once.
    m_pobOpenGLView = view;
    if (view)
        setGLDefaultValues();
}

Size Director::getWinSize() const {
    if (!m_pobOpenGLView)
        return Size();
    // The frame size is in pixels and the scale in pixels per point: a 1280x720 frame at scale 2
    // is a window of 640x360 points.
    const Size& frame = m_pobOpenGLView->getFrameSize();
    return Size(frame.width / m_pobOpenGLView->getScaleX(),
                frame.height / m_pobOpenGLView->getScaleY());
}

Size Director::getWinSizeInPixels() const {
    return m_pobOpenGLView ? m_pobOpenGLView->getFrameSize() : Size();
}

Size Director::getVisibleSize() const {
    return getWinSize();
}

Point Director::getVisibleOrigin() const {
    return Point();
}

void Director::setViewport() {
    if (!m_pobOpenGLView)
        return;
    Size size = getWinSize();
    m_pobOpenGLView->setViewPortInPoints(0, 0, size.width, size.height);
}

// Loads an orthographic projection in which one unit is one point and the origin is the lower left
// corner. The value passed is kept so that setGLDefaultValues() can apply it again.
void Director::setProjection(Projection projection) {
    m_eProjection = projection;
    Size size = getWinSize();
    setViewport();
    MatrixStack* stack = MatrixStack::shared();
    stack->matrixMode(MATRIX_PROJECTION);
    stack->load(Mat4::orthographic(0, size.width, 0, size.height, -kZRange, kZRange));
    stack->matrixMode(MATRIX_MODELVIEW);
    stack->loadIdentity();
    // Comes after the identity is loaded, so that later framebuffer transforms are measured from
    // an unscaled, unmoved base.
    identifyFramebufferTransform();
}

Point Director::convertToGL(const Point& viewPoint) const {
    // Flips the y axis: in a window 360 points high, y 100 becomes 260. The same flip undoes
    // itself, which is why convertToUI() has the same form.
    return Point(viewPoint.x, getWinSize().height - viewPoint.y);
}

Point Director::convertToUI(const Point& glPoint) const {
    return Point(glPoint.x, getWinSize().height - glPoint.y);
}

// Runs when a view is attached and again after a context loss, when the new context has none of
// these settings.
void Director::setGLDefaultValues() {
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(m_eProjection);
    glClearColor(0, 0, 0, 1);
}

void Director::setDepthTest(bool on) {
    if (on) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        // GL_LEQUAL lets a later node at equal depth draw over an earlier one, so drawing order
        // still decides among nodes with the same z.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void Director::setAlphaBlending(bool on) {
    // Through the state cache, which enables blending for any but (GL_ONE, GL_ZERO).
    // Textures carry premultiplied alpha.
    if (on)
        GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        GLStateCache::blendFunc(GL_ONE, GL_ZERO);
}

// ---- Scenes ----

void Director::runWithScene(Scene* scene) {
    STAGE_ASSERT(
        scene,
        "This command can only be used to start the Director. There is already a scene present.");
    STAGE_ASSERT(!m_pRunningScene, "m_pRunningScene should be null");
    // Makes the scene pending; it starts running in the next drawScene(), not here.
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    STAGE_ASSERT(scene, "the scene should not be null");
    if (m_pobScenesStack->count() == 0) {
        runWithScene(scene);
        return;
    }
    m_bSendCleanupToScene = true;
    // Only the top entry changes. The running scene stays alive through m_pRunningScene until
    // setNextScene() has let it exit.
    m_pobScenesStack->replaceObjectAtIndex(m_pobScenesStack->count() - 1, scene);
    // Holds a reference of its own. When several changes are requested before a frame, the last
    // one wins and the earlier pending scene is released.
    assignRetained(m_pNextScene, scene);
}

void Director::pushScene(Scene* scene) {
    STAGE_ASSERT(scene, "the scene should not be null");
    // The covered scene exits without cleanup(), since it stays in the stack and can be returned
    // to.
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(scene);
    assignRetained(m_pNextScene, scene);
}

void Director::popScene() {
    STAGE_ASSERT(m_pRunningScene, "running scene should not be null");
    m_pobScenesStack->removeLastObject();
    if (m_pobScenesStack->count() == 0) {
        // Popping the last scene ends the director. The scene keeps running until the next
        // mainLoop() purges it, so the caller's code can finish.
        end();
        return;
    }
    // The popped scene will not be returned to through the stack, so it is cleaned up as it exits.
    m_bSendCleanupToScene = true;
    assignRetained(m_pNextScene, static_cast<Scene*>(m_pobScenesStack->lastObject()));
}

// Exits the old scene completely before the new one enters. m_pNextScene is read after the exit
// callbacks, so a scene they request takes the place of the one pending.
void Director::setNextScene() {
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene)
            m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    // The pending reference moves over without a retain. The pointer is cleared before onEnter(),
    // so that a scene requested from there stays pending for the next frame instead of being
    // erased.
    m_pRunningScene = m_pNextScene;
    m_pNextScene = nullptr;
    if (m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

void Director::setNotificationNode(Node* node) {
    assignRetained(m_pNotificationNode, node);
}

// ---- Loop ----

void Director::setAnimationInterval(double seconds) {
    m_dAnimationInterval = seconds;
    // The interval is kept even without an application object; the platform's pace changes only
    // when there is one.
    if (Application* app = Application::sharedApplication())
        app->setAnimationInterval(seconds);
}

void Director::startAnimation() {
    m_bInvalid = false;
    // The time spent stopped must not reach the scheduler as one large step.
    m_bNextDeltaTimeZero = true;
}

void Director::stopAnimation() {
    // mainLoop() then skips its frames, and mainLoopOffline() may run the logic, provided the
    // director is not in the foreground.
    m_bInvalid = true;
}

void Director::pause() {
    // Stops only the scheduler's updates: drawing, scene changes and the frame semaphore go on.
    m_bPaused = true;
}

void Director::resume() {
    m_bPaused = false;
}

void Director::setClock(Clock* clock) {
    m_pClock = clock ? clock : Clock::system();
    // Readings of two different clocks cannot be subtracted, so the first delta after the change
    // is 0.
    m_bNextDeltaTimeZero = true;
}

// Measures the seconds since the last update. The subtraction is done on whole microseconds before
// the conversion to float, which could not hold large clock readings exactly: a difference of
// 20000 gives 0.02.
void Director::calculateDeltaTime() {
    int64_t now = m_pClock->nowMicros();
    if (m_bNextDeltaTimeZero) {
        m_fDeltaTime = 0;
        m_bNextDeltaTimeZero = false;
    } else {
        // A clock that steps back (wall-clock adjustment) gives 0, never a negative delta.
        m_fDeltaTime = std::max(0.0f, static_cast<float>(now - m_lastUpdateMicros) / 1000000.0f);
    }
    // Updated even when the clock stepped back, so that the next delta is measured from the new
    // time.
    m_lastUpdateMicros = now;
    if (m_fTestPeriod > 0) {
        // Frames count until the period is used up: with 0.05 s left and deltas of 0.02, three
        // more frames are counted.
        m_fTestPeriod -= m_fDeltaTime;
        ++m_nTestFrameCount;
    }
}

void Director::updateScene() {
    calculateDeltaTime();
    if (!m_bPaused)
        m_pScheduler->update(m_fDeltaTime);
    // Posted for paused updates and offline ones too, not just for drawn frames.
    m_pFrameSemaphore->post();
}

void Director::drawScene() {
    updateScene();
    // After the update and before drawing, so that a scene requested by this frame's logic is
    // already the one drawn. It happens without a view as well.
    if (m_pNextScene)
        setNextScene();
    if (m_pobOpenGLView) {
        resetDrawCalls();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        MatrixStack* stack = MatrixStack::shared();
        stack->matrixMode(MATRIX_MODELVIEW);
        // Paired with the pop below, so that a scaling such as deployAbstractWindowMatrix()
        // applies does not carry over into the next frame.
        stack->push();
        if (m_pRunningScene)
            m_pRunningScene->visit();
        if (m_pNotificationNode)
            m_pNotificationNode->visit();
        // Taken before the statistics are drawn, so that the label's own draw calls are not
        // counted.
        m_uDrawCallsLastFrame = getDrawCalls();
        if (m_bDisplayStats)
            showStats();
        // Selected again because a node may have left another matrix mode active, and the pop must
        // hit the stack that was pushed.
        stack->matrixMode(MATRIX_MODELVIEW);
        stack->pop();
        m_pobOpenGLView->swapBuffers();
    }
    ++m_uTotalFrames;
}

void Director::mainLoop() {
    // Held for the whole frame, so that the background thread cannot step the logic during an
    // update, a draw or a purge.
    std::lock_guard<std::mutex> lock(m_loopMutex);
    if (m_bPurgeDirectorInNextLoop) {
        m_bPurgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (!m_bInvalid) {
        drawScene();
        // Objects autoreleased during the frame stay usable until the frame has been drawn.
        PoolManager::sharedPoolManager()->drain();
    }
}

void Director::mainLoopOffline() {
    // Never waits for the GL thread: a frame in progress already runs the logic.
    std::unique_lock<std::mutex> lock(m_loopMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_bForeground || !m_bInvalid)
        return;
    // Scenes are not switched here: one requested offline stays pending until the next
    // drawScene().
    updateScene();
    PoolManager::sharedPoolManager()->drain();
}

void Director::end() {
    // Only a flag, because end() can be called from a scene's own code; purging at once would
    // destroy that scene while it runs.
    m_bPurgeDirectorInNextLoop = true;
}

// Ends the scenes, the animation and the view but keeps the scheduler, the managers and the empty
// stack, so runWithScene() can start again; drawing then needs a view to be set anew.
void Director::purgeDirector() {
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
    }
    releaseAndClear(m_pRunningScene);
    // Released after the exit callbacks, so a scene they requested is dropped too.
    releaseAndClear(m_pNextScene);
    m_pobScenesStack->removeAllObjects();
    releaseAndClear(m_pStatsLabel);
    stopAnimation();
    FrameBuffer::purgeRenderTextures();
    if (m_pobOpenGLView)
        m_pobOpenGLView->end();
    m_pobOpenGLView = nullptr;
}

// ---- Design window ----

void Director::setAbstractWindowSize(const Size& size) {
    if (size.width <= 0 || size.height <= 0) {
        logPrint(LOG_ERROR, "stage", "abstract window size %.0fx%.0f ignored", size.width,
                 size.height);
        return;
    }
    Size win = getWinSize();
    // The smaller ratio keeps the whole design area inside the window: 960x640 in a window of
    // 1280x720 gives min(1.333, 1.125) = 1.125, which leaves 200 points of width over. The scale
    // is fixed here, so a later change of window size needs another call.
    float scale = std::min(win.width / size.width, win.height / size.height);
    m_obAbstractSize = size;
    m_fAbstractScaleX = m_fAbstractScaleY = scale;
    // Kept in step here and in setFontScale(), so the two can be called in either order.
    m_fScaledCoef = m_fFontScale * scale;
}

Size Director::getWindowSizeFromAbstractSize(const Size& size) const {
    return Size(size.width * m_fAbstractScaleX, size.height * m_fAbstractScaleY);
}

Point Director::getWindowPointFromAbstractPoint(const Point& point) const {
    return Point(point.x * m_fAbstractScaleX, point.y * m_fAbstractScaleY);
}

Size Director::getAbstractSizeFromWindowSize(const Size& size) const {
    return Size(size.width / m_fAbstractScaleX, size.height / m_fAbstractScaleY);
}

Point Director::getAbstractPointFromWindowPoint(const Point& point) const {
    return Point(point.x / m_fAbstractScaleX, point.y / m_fAbstractScaleY);
}

void Director::deployAbstractWindowMatrix() {
    MatrixStack* stack = MatrixStack::shared();
    stack->matrixMode(MATRIX_MODELVIEW);
    // Multiplies the current matrix, so what is drawn afterwards is in design units; a second call
    // under the same push would scale twice.
    stack->multiply(Mat4::scaling(m_fAbstractScaleX, m_fAbstractScaleY, 1));
}

// ---- Font scale ----

void Director::setFontScale(float scale) {
    m_fFontScale = scale;
    m_fScaledCoef = scale * m_fAbstractScaleX;
}

float Director::getScaledFontSize(float size) const {
    // Fractions are cut off, not rounded: a coefficient of 1.125 and size 15 give 16.875, so 16.
    return static_cast<float>(saturatedInteger<int>(m_fScaledCoef * size));
}

float Director::getScaledContentLenRev(float len) const {
    // Brings a length measured on scaled text back to unscaled units: 90 at a coefficient of 1.125
    // is 80.
    return len / m_fScaledCoef;
}

Size Director::getScaledContentSizeRev(const Size& size) const {
    return Size(size.width / m_fScaledCoef, size.height / m_fScaledCoef);
}

Rect Director::getScaledContentRectRev(const Rect& rect) const {
    return Rect(rect.origin.x / m_fScaledCoef, rect.origin.y / m_fScaledCoef,
                rect.size.width / m_fScaledCoef, rect.size.height / m_fScaledCoef);
}

// ---- Framebuffer transform ----

void Director::identifyFramebufferTransform() {
    m_sFramebufferInverse = MatrixStack::shared()->top(MATRIX_MODELVIEW).toAffine().invert();
}

AffineTransform Director::getFramebufferTransform() const {
    // The current modelview relative to the one last recorded by identifyFramebufferTransform();
    // it is the identity while the two are the same.
    return MatrixStack::shared()->top(MATRIX_MODELVIEW).toAffine().concat(m_sFramebufferInverse);
}

Point Director::getViewScale() const {
    return m_pobOpenGLView ? Point(m_pobOpenGLView->getScaleX(), m_pobOpenGLView->getScaleY())
                           : Point(1.0f, 1.0f);
}

// ---- Statistics ----

void Director::createStatsLabel() {
    releaseAndClear(m_pStatsLabel);
    LabelTTF* label = LabelTTF::create("", kStatsFontName, kStatsFontSize);
    if (!label) {
        logPrint(LOG_ERROR, "stage", "the statistics label cannot be created");
        return;
    }
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(0, 0));
    // Takes the director's own reference, as the one from creation belongs to the autorelease
    // pool. The label is empty until showStats() has completed its first period.
    m_pStatsLabel = retained(label);
}

void Director::showStats() {
    ++m_uStatsFrames;
    m_fStatsElapsed += m_fDeltaTime;
    // The rate is an average over at least the period: 30 frames in 0.5 s read as 60. The test
    // also keeps the divisor above zero.
    if (m_fStatsElapsed >= kStatsPeriod) {
        m_fFrameRate = m_uStatsFrames / m_fStatsElapsed;
        m_uStatsFrames = 0;
        m_fStatsElapsed = 0;
        if (m_pStatsLabel) {
            char text[64];
            snprintf(text, sizeof text, "FPS: %.1f  draws: %u", m_fFrameRate,
                     m_uDrawCallsLastFrame);
            m_pStatsLabel->setString(text);
        }
    }
    if (m_bDisplayStats && m_pStatsLabel)
        m_pStatsLabel->visit();
}

// ---- Test period ----

void Director::setTestPeriod(float seconds) {
    m_fTestPeriod = seconds;
    // Restarts the count together with the period; calculateDeltaTime() then advances both.
    m_nTestFrameCount = 0;
}

} // namespace stage
