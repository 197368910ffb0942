/*
 * Exercises the director's frame timing, pausing, offline logic step, scene changes, shutdown and
 * coordinate mapping. The fixture attaches a 1280 x 720 view and a virtual clock, so a test moves
 * time by hand and then calls updateScene, mainLoop or mainLoopOffline itself. Results come from
 * probes hooked into the scheduler, from the post count of the frame semaphore, which shows
 * whether a logic step ran, and from a log that scenes write as they enter, exit and are cleaned
 * up.
 */
#include "EngineFixture.h"

#include "stage/director/EGLView.h"
#include "stage/director/FrameSemaphore.h"
#include "stage/scene/Scene.h"
#include "stage/scheduler/Scheduler.h"

#include <thread>
#include <vector>

using namespace stage;
using namespace stage_test;

namespace {

// Keeps the delta of each update it gets, so the size of the list also tells how many scheduler
// steps reached it.
class DeltaProbe : public Ref {
public:
    void update(float dt) override { deltas.push_back(dt); }
    std::vector<float> deltas;
};

class DirectorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        view.setFrameSize(1280, 720);
        director()->setOpenGLView(&view);
    }
    // A member, so it still exists when the base TearDown purges the director that was given its
    // address.
    EGLView view;
    std::vector<std::string> log; // outlives the scenes, which log until TearDown
};

TEST_F(DirectorTest, DesignWindowHasOneUniformScale) {
    director()->setAbstractWindowSize(Size(960, 640));
    // The smaller ratio serves both axes: 720 / 640 = 1.125, while 1280 / 960 would be 1.33.
    EXPECT_FLOAT_EQ(director()->getAbstractScaleX(), 1.125f);
    EXPECT_FLOAT_EQ(director()->getAbstractScaleY(), 1.125f);
    EXPECT_FLOAT_EQ(director()->getScaledCoef(), 1.125f);
    // 20 x 1.125 = 22.5, and the fraction is dropped.
    EXPECT_FLOAT_EQ(director()->getScaledFontSize(20), 22.0f);

    Size window = director()->getWindowSizeFromAbstractSize(Size(960, 640));
    EXPECT_FLOAT_EQ(window.width, 1080);
    EXPECT_FLOAT_EQ(window.height, 720);
    // Window to design divides by the scale: 1125 / 1.125 = 1000 and 225 / 1.125 = 200.
    Point design = director()->getAbstractPointFromWindowPoint(Point(1125, 225));
    EXPECT_FLOAT_EQ(design.x, 1000);
    EXPECT_FLOAT_EQ(design.y, 200);

    // The font scale multiplies the coefficient to 2.25. Font sizes still lose their fraction, 10
    // x 2.25 = 22.5 giving 22, while the Rev calls divide and keep theirs: 45 / 2.25 = 20.
    director()->setFontScale(2);
    EXPECT_FLOAT_EQ(director()->getScaledCoef(), 2.25f);
    EXPECT_FLOAT_EQ(director()->getScaledFontSize(10), 22.0f);
    EXPECT_FLOAT_EQ(director()->getScaledContentLenRev(45), 20.0f);
    Rect rev = director()->getScaledContentRectRev(Rect(4.5f, 9, 22.5f, 45));
    EXPECT_FLOAT_EQ(rev.origin.x, 2);
    EXPECT_FLOAT_EQ(rev.size.height, 20);
}

TEST_F(DirectorTest, AnEmptyDesignSizeIsIgnored) {
    // One zero dimension is enough for the size to be ignored; the scale stays at 1.
    director()->setAbstractWindowSize(Size(0, 480));
    EXPECT_FLOAT_EQ(director()->getAbstractScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(director()->getScaledFontSize(20), 20.0f);
}

TEST_F(DirectorTest, FrameDeltaComesFromTheClockNeverNegativeAndZeroAfterAReset) {
    // The test owns the reference from new and gives it back at the end, after taking the probe
    // off the scheduler.
    DeltaProbe* probe = new DeltaProbe();
    director()->getScheduler()->scheduleUpdateForTarget(probe, 0, false);
    director()->updateScene(); // first frame
    clock.advanceSeconds(0.25);
    director()->updateScene();
    clock.advanceSeconds(-1.0); // the wall clock was set back
    director()->updateScene();
    clock.advanceSeconds(0.5);
    director()->resetDeltaTime();
    director()->updateScene();
    clock.advanceSeconds(0.125);
    director()->updateScene();
    // In order: the first frame, 0.25 s later, the clock set back and clamped to 0, the 0.5 s
    // dropped by the reset, then 0.125 s. These values are exact as floats, so plain equality
    // works.
    EXPECT_EQ(probe->deltas, (std::vector<float>{0, 0.25f, 0, 0, 0.125f}));
    director()->getScheduler()->unscheduleAllForTarget(probe);
    probe->release();
}

TEST_F(DirectorTest, PausedDirectorSkipsTheSchedulerButStillPostsTheFrameSemaphore) {
    DeltaProbe* probe = new DeltaProbe();
    director()->getScheduler()->scheduleUpdateForTarget(probe, 0, false);
    FrameSemaphore* semaphore = director()->getFrameSemaphore();
    unsigned int posts = semaphore->getPostCount();
    director()->updateScene();
    director()->pause();
    director()->updateScene();
    director()->updateScene();
    director()->resume();
    director()->updateScene();
    // Of the four updateScene calls two ran while paused: the probe misses those, but the
    // semaphore is posted for all four.
    EXPECT_EQ(probe->deltas.size(), 2u);
    EXPECT_EQ(semaphore->getPostCount(), posts + 4);
    director()->getScheduler()->unscheduleAllForTarget(probe);
    probe->release();
}

TEST_F(DirectorTest, OfflineLoopRunsLogicOnlyInTheBackground) {
    FrameSemaphore* semaphore = director()->getFrameSemaphore();
    unsigned int posts = semaphore->getPostCount();
    // Still in the foreground, so this call runs no logic step and posts nothing.
    director()->mainLoopOffline();
    EXPECT_EQ(semaphore->getPostCount(), posts);
    director()->setForeground(false);
    director()->mainLoopOffline();
    EXPECT_EQ(semaphore->getPostCount(), posts + 1);
    EXPECT_EQ(director()->getTotalFrames(), 0u); // nothing drawn
    // Once the animation runs again the frames do the logic, even before the
    // foreground flag is set.
    director()->startAnimation();
    director()->mainLoopOffline();
    EXPECT_EQ(semaphore->getPostCount(), posts + 1);
}

// Goes to the background in the middle of a frame and runs an offline step meanwhile,
// as the background thread might.
class PauseMidFrame : public Ref {
public:
    void update(float) override {
        Director* director = Director::sharedDirector();
        director->stopAnimation();
        director->setForeground(false);
        unsigned int before = director->getFrameSemaphore()->getPostCount();
        // Joining inside update keeps mainLoop in the middle of its frame while the other thread
        // tries the offline step. That call has to return without waiting for the frame to end, or
        // the join would never finish.
        std::thread([director] { director->mainLoopOffline(); }).join();
        offlineStepsDuringFrame = director->getFrameSemaphore()->getPostCount() - before;
    }
    // Starts at a value the test does not accept, so a probe that was never updated fails it.
    unsigned int offlineStepsDuringFrame = 99;
};

TEST_F(DirectorTest, OfflineLoopNeverRunsDuringAFrame) {
    PauseMidFrame* probe = new PauseMidFrame();
    director()->getScheduler()->scheduleUpdateForTarget(probe, 0, false);
    director()->startAnimation();
    director()->mainLoop();
    EXPECT_EQ(probe->offlineStepsDuringFrame, 0u);
    director()->getScheduler()->unscheduleAllForTarget(probe);
    probe->release();
}

TEST_F(DirectorTest, TestPeriodCountsFramesWhileItRunsDown) {
    // Uses up the zero delta of the first frame, so each frame in the loop below takes a full 0.3
    // s off the period.
    director()->updateScene();
    director()->setTestPeriod(1.0f);
    for (int i = 0; i < 6; ++i) {
        clock.advanceSeconds(0.3);
        director()->updateScene();
    }
    // 0.7, 0.4, 0.1, -0.2: four frames counted, then the period is over.
    EXPECT_EQ(director()->getTestFrameCount(), 4);
    // Frames five and six leave the period alone; otherwise it would have gone on down to -0.8.
    EXPECT_NEAR(director()->getTestPeriod(), -0.2f, 1e-5);
    // Setting a new period also restarts the count.
    director()->setTestPeriod(0.5f);
    EXPECT_EQ(director()->getTestFrameCount(), 0);
}

class LifecycleScene : public Scene {
public:
    // Returns an autoreleased scene. The log is borrowed and must outlive the scene, because the
    // lifecycle hooks write through the pointer unchecked.
    static LifecycleScene* make(std::vector<std::string>* log, const char* name) {
        auto* scene = new LifecycleScene();
        scene->init();
        scene->m_log = log;
        scene->m_name = name;
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        m_log->push_back(m_name + " enter");
    }
    void onExit() override {
        Scene::onExit();
        m_log->push_back(m_name + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        m_log->push_back(m_name + " cleanup");
    }

private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

TEST_F(DirectorTest, SceneReplacementHappensAtTheNextFrame) {
    director()->runWithScene(LifecycleScene::make(&log, "first"));
    // runWithScene only queues the scene; the next mainLoop makes it the running one.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    director()->mainLoop();
    ASSERT_NE(director()->getRunningScene(), nullptr);
    EXPECT_FLOAT_EQ(director()->getRunningScene()->getContentSize().width, 1280);
    director()->replaceScene(LifecycleScene::make(&log, "second"));
    director()->mainLoop();
    // The old scene has exited and been cleaned up before the new one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"first enter", "first exit", "first cleanup",
                                             "second enter"}));
    EXPECT_EQ(director()->getTotalFrames(), 2u);
}

TEST_F(DirectorTest, EndPurgesAtTheNextLoopAndEndsTheView) {
    director()->runWithScene(LifecycleScene::make(&log, "only"));
    director()->mainLoop();
    // This only requests the end. The following mainLoop takes the scene down, ends the view and
    // lets go of it, though the fixture still owns the view object.
    director()->end();
    director()->mainLoop();
    EXPECT_TRUE(view.isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"only enter", "only exit", "only cleanup"}));
}

TEST_F(DirectorTest, GLAndUIConversionsFlipY) {
    // UI y counts down from the top and GL y up from the bottom of the 720 high view: 720 - 20 =
    // 700, and the same subtraction leads back to 20.
    Point gl = director()->convertToGL(Point(10, 20));
    EXPECT_FLOAT_EQ(gl.x, 10);
    EXPECT_FLOAT_EQ(gl.y, 700);
    EXPECT_FLOAT_EQ(director()->convertToUI(gl).y, 20);
}

} // namespace
