// Effects built from particle files on a real GL context: their batches and layers, the
// manager's step, tracking, run-time schedules and culling.
#include "ParticleFiles.h"

#include "QnParticleCtrl/QnEffectUnit.h"
#include "QnParticleCtrl/QnParticleMgr.h"
#include "stage/director/Director.h"
#include "stage/gl/TextureAtlas.h"
#include "stage/scene/Layer.h"

#include <cmath>

using namespace stage;
using namespace particletest;

namespace {

// Tests play their effects through the shared manager and step time by hand with frame. The
// expected counts follow from the description: 20 particles a second, a life of 1 s, at most 10.
class QnEffectUnitTest : public ParticleFilesTest {
protected:
    void SetUp() override {
        ParticleFilesTest::SetUp();
        m_lower = Layer::create();
        m_upper = Layer::create();
        m_alpha =
            write("alpha.plist", std::string(kDot) + "<key>dest_blend</key><string>771</string>");
        m_additive =
            write("add.plist", std::string(kDot) + "<key>dest_blend</key><string>1</string>");
    }
    // An effect of one unit per (file, layer, display delay, live time).
    struct UnitSpec {
        std::string file;
        int layer;
        float delay, live;
    };
    // Units are configured before they are added, and addDone follows the last of them. The
    // batches can be read as soon as this returns, but they have no parent until play attaches
    // them to the two layers set here.
    QnEffectUnit* effectOf(const std::vector<UnitSpec>& specs) {
        QnEffectUnit* effect = QnEffectUnit::create();
        for (const UnitSpec& spec : specs) {
            QnParticleUnit* unit = QnParticleUnit::create(spec.file.c_str());
            unit->setLayer(spec.layer);
            unit->setDisplayDelay(spec.delay);
            unit->setLivetime(spec.live);
            effect->addParticle(unit);
        }
        effect->addDone();
        effect->setDownLayer(m_lower);
        effect->setUpLayer(m_upper);
        return effect;
    }
    QnEffectUnit* dotEffect() { return effectOf({{m_alpha, 0, 0, 0}}); }
    static unsigned int count(QnEffectUnit* effect, size_t unit) {
        return effect->getParticles()[unit]->getParticle()->getParticleCount();
    }
    static void frame(float dt) { QnParticleMgr::SharedParticleMgr()->update(dt); }

    Layer* m_lower = nullptr;
    Layer* m_upper = nullptr;
    std::string m_alpha, m_additive;
};

// Layer 1 goes to the lower layer's batches, 0 and 2 to the upper one's. A batch has room for the
// particles of its units together: the two additive units of layer 1 give getDL 2 x 10 = 20 quads,
// while the others hold one unit and 10.
TEST_F(QnEffectUnitTest, SystemsGoToTheBatchOfTheirLayerAndBlend) {
    QnEffectUnit* effect = effectOf({{m_additive, 1, 0, 0},
                                     {m_alpha, 1, 0, 0},
                                     {m_additive, 0, 0, 0},
                                     {m_alpha, 2, 0, 0},
                                     {m_additive, 1, 0, 0}});
    const struct {
        ParticleBatchNode* batch;
        Layer* layer;
        unsigned int capacity;
    } cases[] = {
        {effect->getDL(), m_lower, 20},
        {effect->getDAL(), m_lower, 10},
        {effect->getL(), m_upper, 10},
        {effect->getAL(), m_upper, 10},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.batch, nullptr);
        EXPECT_EQ(c.batch->getTextureAtlas()->getCapacity(), c.capacity);
        EXPECT_EQ(c.batch->getParent(), nullptr);
    }
    effect->setPosition(30, 40, false);
    effect->setOffsetX(5);
    effect->play();
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_EQ(QnParticleMgr::SharedParticleMgr()->getEffNum(), 1);
    for (const auto& c : cases)
        EXPECT_EQ(c.batch->getParent(), c.layer);
    effect->setPosition(30, 40, true);
    for (const auto& c : cases)
        EXPECT_EQ(c.batch->getPosition(), Point(35, 40));
    effect->stop();
    EXPECT_FALSE(effect->isPlaying());
    for (const auto& c : cases)
        EXPECT_EQ(c.batch->getParent(), nullptr);
    // Not playing: the next frame drops it.
    frame(0.1f);
    EXPECT_EQ(QnParticleMgr::SharedParticleMgr()->getEffNum(), 0);
}

TEST_F(QnEffectUnitTest, AnEffectWithoutLayersStaysDetached) {
    QnEffectUnit* effect = dotEffect();
    effect->setDownLayer(nullptr);
    effect->setUpLayer(nullptr);
    effect->play();
    EXPECT_EQ(effect->getAL()->getParent(), nullptr);
    frame(0.25f);
    EXPECT_GT(count(effect, 0), 0u);
}

TEST_F(QnEffectUnitTest, UiEffectsAdvanceAtMostAFrameOfTwentyPerSecond) {
    const struct {
        int ui;
        float dt, step;
    } cases[] = {{1, 0.2f, 0.05f}, {0, 0.2f, 0.2f}, {1, 0.03f, 0.03f}};
    for (const auto& c : cases) {
        QnEffectUnit* effect = dotEffect();
        effect->setIsUiParticle(c.ui);
        effect->play();
        frame(c.dt);
        EXPECT_FLOAT_EQ(effect->getElapsed(), c.step) << c.ui << " " << c.dt;
        effect->stop();
    }
}

// The arrival check comes before the move and asks whether the way left is below the track
// distance plus 5. With distance 0, 7 is not below 5, so the effect moves and finishes on the
// second frame, when 0 is; with distance 5, 7 is below 10 and it finishes where it stands.
TEST_F(QnEffectUnitTest, ATrackingEffectLandsOnItsTargetOrFinishesShortOfIt) {
    const struct {
        float distance;
        bool playingAfterFirst;
        Point afterFirst;
    } cases[] = {
        {0, true, Point(17, 0)},  // a 10-point step overshoots the 7 left: on the target
        {5, false, Point(10, 0)}, // 7 < 5 + 5: finished before moving
    };
    for (const auto& c : cases) {
        QnEffectUnit* effect = dotEffect();
        effect->setPosition(10, 0, false);
        effect->setTagPos(17, 0);
        effect->setTrackSpeed(100);
        effect->setTrackDistance(c.distance);
        effect->play();
        frame(0.1f);
        EXPECT_EQ(effect->isPlaying(), c.playingAfterFirst) << c.distance;
        EXPECT_EQ(effect->getPosition(), c.afterFirst) << c.distance;
        frame(0.1f);
        EXPECT_FALSE(effect->isPlaying()) << c.distance; // 0 < 5
    }
}

// A step is speed times time, 100 x 0.1 = 10, along the direction to the target. For (30, 40) that
// direction is (0.6, 0.8), so the effect goes to (6, 8).
TEST_F(QnEffectUnitTest, TrackingStepsTurnsAndLeads) {
    QnEffectUnit* moving = dotEffect();
    moving->setTagPos(30, 40); // 50 away
    moving->setTrackSpeed(100);
    // Turning sets the system's angle to the heading in degrees, here about 53.13.
    moving->setTradkRota(1);
    moving->play();
    frame(0.1f);
    EXPECT_NEAR(moving->getPosition().x, 6, 1e-4);
    EXPECT_NEAR(moving->getPosition().y, 8, 1e-4);
    EXPECT_EQ(moving->getPreviousPosition(), Point(0, 0));
    EXPECT_NEAR(moving->getParticles()[0]->getParticle()->getAngle(),
                std::atan2(40.0, 30.0) * 180 / 3.1415927, 1e-3);

    QnEffectUnit* leading = dotEffect();
    leading->setPosition(10, 10, false);
    leading->setTagPos(40, 50);
    leading->setTrackSpeed(100);
    // With track type 1 the effect keeps its position and the unit's system travels instead. The
    // target is again (30, 40) off, so one step takes the system from (10, 10) to (16, 18).
    leading->setTrackType(1);
    leading->play();
    frame(0.1f); // the unit starts here, at its offset
    frame(0.1f);
    EXPECT_EQ(leading->getPosition(), Point(10, 10));
    const Point placed = leading->getParticles()[0]->getParticle()->getPosition();
    EXPECT_NEAR(placed.x, 16, 1e-4);
    EXPECT_NEAR(placed.y, 18, 1e-4);
}

// Run time 2 s; the unit waits 0.5 s and lives 1 s. Steps of 0.25 s are exact in binary.
TEST_F(QnEffectUnitTest, WithARunTimeUnitsStartAndStopOnTheirSchedule) {
    QnEffectUnit* effect = effectOf({{m_alpha, 0, 0.5f, 1}});
    effect->setRuntime(2);
    effect->play();
    QnParticleUnit* unit = effect->getParticles()[0];
    // A limit reached exactly has not passed yet: the unit still waits at 0.5, is still active at
    // 1.5 = 0.5 + 1, and the effect still plays at 2. The change shows one frame later.
    const struct {
        bool active, playing;
    } frames[] = {
        {false, true},  {false, true}, {true, true},  {true, true},  // 0.25 ... 1
        {true, true},   {true, true},  {false, true}, {false, true}, // 1.25 ... 2
        {false, false},                                              // 2.25: finished
    };
    float at = 0;
    for (const auto& f : frames) {
        frame(0.25f);
        at += 0.25f;
        EXPECT_EQ(unit->isActive(), f.active) << at;
        EXPECT_EQ(effect->isPlaying(), f.playing) << at;
    }
}

TEST_F(QnEffectUnitTest, AnEndlessUnitEmitsNothingBeforeItsDelay) {
    QnEffectUnit* effect = effectOf({{m_alpha, 0, 0.5f, 0}});
    effect->play();
    const unsigned int expected[] = {0, 0, 5}; // after 0.25, 0.5, 0.75 s at 20 a second
    for (unsigned int n : expected) {
        frame(0.25f);
        EXPECT_EQ(count(effect, 0), n);
    }
}

TEST_F(QnEffectUnitTest, CulledEffectsAndUnitsStandStill) {
    QnParticleMgr* manager = QnParticleMgr::SharedParticleMgr();
    // The first two numbers are the centre: 25 - 50 / 2 = 0, so the view spans 0 to 50 both ways.
    manager->setViewRect(25, 25, 50, 50);
    EXPECT_EQ(manager->getViewRect().origin, Point(0, 0));

    // By the effect's position.
    const struct {
        Point at;
        bool shown;
    } positions[] = {{Point(10, 10), true}, {Point(80, 10), false}};
    for (const auto& p : positions) {
        QnEffectUnit* effect = dotEffect();
        // Clip level 1 judges the effect as a whole: out of view, its batch is hidden and its
        // system gets no particles.
        effect->setClipLevel(1);
        effect->setPosition(p.at.x, p.at.y, false);
        effect->play();
        frame(0.25f);
        EXPECT_EQ(effect->getAL()->isVisible(), p.shown) << p.at.x;
        EXPECT_EQ(count(effect, 0) > 0, p.shown) << p.at.x;
        effect->stop();
    }

    // By each unit's view area around its system; a zero area is always in view.
    QnEffectUnit* effect = effectOf({{m_alpha, 0, 0, 0}, {m_alpha, 0, 0, 0}, {m_alpha, 0, 0, 0}});
    // The sides are left, top, right, bottom, relative to the system. Clip level 2 tests them unit
    // by unit, so an effect at x = 100, outside the view, can still have units that emit, and the
    // batch they share stays visible.
    effect->getParticles()[0]->setViewArea(-5, 5, 5, -5);
    effect->getParticles()[1]->setViewArea(-60, 5, -50, -5);
    effect->setClipLevel(2);
    effect->setPosition(100, 20, true);
    effect->play();
    frame(0.25f);
    EXPECT_EQ(count(effect, 0), 0u); // 95 ... 105: outside
    EXPECT_GT(count(effect, 1), 0u); // 40 ... 50: inside
    EXPECT_GT(count(effect, 2), 0u);
    EXPECT_TRUE(effect->getAL()->isVisible());
}

// Depends on TearDown purging the manager: a rectangle left by another test would hide the default
// taken from the director.
TEST_F(QnEffectUnitTest, WithoutAViewSetTheDirectorsVisibleRectangleHolds) {
    Director* director = Director::sharedDirector();
    const Rect view = QnParticleMgr::SharedParticleMgr()->getViewRect();
    EXPECT_EQ(view.origin, director->getVisibleOrigin());
    EXPECT_EQ(view.size, director->getVisibleSize());
    EXPECT_GT(view.size.width, 0);
}

TEST_F(QnEffectUnitTest, AUnitBelongsToOneEffect) {
    QnEffectUnit* first = QnEffectUnit::create();
    QnEffectUnit* second = QnEffectUnit::create();
    QnParticleUnit* unit = QnParticleUnit::create(m_alpha.c_str());
    first->addParticle(unit);
    first->addParticle(unit);
    second->addParticle(unit);
    first->addParticle(nullptr);
    EXPECT_EQ(first->getParticles().size(), 1u);
    EXPECT_TRUE(second->getParticles().empty());
}

} // namespace
