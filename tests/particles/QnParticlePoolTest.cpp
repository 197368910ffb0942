// The effect pool: handing out and taking back, growth by copies, the release checks of
// refresh and clearGroup, and the texture counts that decide what leaves the cache.
#include "ParticleFiles.h"

#include "QnParticleCtrl/QnEffectUnit.h"
#include "QnParticleCtrl/QnParticleMgr.h"
#include "QnParticleCtrl/QnParticlePool.h"
#include "stage/gl/TextureCache.h"
#include "stage/scene/Layer.h"

using namespace stage;
using namespace particletest;

namespace {

class QnParticlePoolTest : public ParticleFilesTest {
protected:
    void SetUp() override {
        ParticleFilesTest::SetUp();
        m_file = write("dot.plist", kDot);
    }
    QnEffectUnit* effect(int ui = 0, const char* group = "") {
        QnEffectUnit* e = QnEffectUnit::create();
        QnParticleUnit* unit = QnParticleUnit::create(m_file.c_str());
        unit->setOffsetX(3);
        unit->setDisplayDelay(0.5f);
        e->addParticle(unit);
        e->addDone();
        e->setIsUiParticle(ui);
        e->setGroup(group);
        e->setClipLevel(2);
        e->setRuntime(4);
        return e;
    }
    Texture2D* dot() const {
        return TextureCache::sharedTextureCache()->textureForKey(m_dir + "/dot.png");
    }
    QnParticlePool* pool() const { return QnParticlePool::sharedPool(); }
    std::string m_file;
};

// hasEffect asks for a free effect, not for the id, so it turns false while the only one is out.
// The next getEffect then adds two copies to that id: 1 + 2 = 3 slots, of which one copy is handed
// out and one stays free.
TEST_F(QnParticlePoolTest, WithNoFreeEffectTheIdGrowsByTwoCopiesOfItsLast) {
    QnEffectUnit* first = effect(1, "town");
    pool()->addEffect(7, first);
    EXPECT_TRUE(pool()->hasEffect(7));
    EXPECT_EQ(pool()->getEffect(7), first);
    EXPECT_FALSE(pool()->hasEffect(7));

    QnEffectUnit* copy = pool()->getEffect(7);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, first);
    EXPECT_EQ(pool()->slotCount(7), 3);
    EXPECT_TRUE(pool()->hasEffect(7)); // the other copy
    EXPECT_TRUE(copy->isUiParticle());
    EXPECT_EQ(copy->getGroup(), "town");
    EXPECT_EQ(copy->getClipLevel(), 2);
    ASSERT_EQ(copy->getParticles().size(), 1u);
    const QnParticleUnit* unit = copy->getParticles()[0];
    EXPECT_EQ(unit->getFileName(), m_file);
    EXPECT_EQ(unit->getOffsetX(), 3);
    EXPECT_EQ(unit->getDisplayDelay(), 0.5f);
    // Its own systems and batches, on the same texture.
    ASSERT_NE(copy->getAL(), nullptr);
    EXPECT_NE(copy->getAL(), first->getAL());
    EXPECT_NE(unit->getParticle(), first->getParticles()[0]->getParticle());
    EXPECT_EQ(copy->getAL()->getTexture(), first->getAL()->getTexture());
    // Only effects handed out count: the first and this copy make 2, the free copy adds nothing.
    EXPECT_EQ(pool()->getTextureRefs(dot()), 2);

    // Nothing to copy from.
    EXPECT_EQ(pool()->getEffect(8), nullptr);
}

TEST_F(QnParticlePoolTest, AnIdLookedUpButNeverUsedLeavesAnEntryUntilTheNextRefresh) {
    EXPECT_FALSE(pool()->hasEffect(5));
    EXPECT_TRUE(pool()->hasEntry(5));
    EXPECT_TRUE(pool()->scriptRefresh(1));
    EXPECT_FALSE(pool()->hasEntry(5));
}

// Mode 1 refuses while anything is out, 2 only for UI effects and 3 only for scene effects; 4 lets
// a scene effect stay out.
TEST_F(QnParticlePoolTest, RefreshChecksWhatIsStillOutByMode) {
    const struct {
        int mode;
        int uiOut; // -1 none out, 0 a scene effect out, 1 a UI effect out
        bool passes;
    } cases[] = {
        {1, -1, true}, {1, 0, false}, {1, 1, false}, {2, 0, true},  {2, 1, false},
        {3, 0, false}, {3, 1, true},  {2, -1, true}, {3, -1, true}, {4, 0, true},
    };
    for (const auto& c : cases) {
        // The effect whose kind matters goes in first, since getEffect hands out the earliest free
        // one. The second is a scene effect in every case and stays free to be dropped.
        pool()->addEffect(1, effect(c.uiOut == 1 ? 1 : 0));
        pool()->addEffect(1, effect());
        if (c.uiOut >= 0)
            pool()->getEffect(1);
        EXPECT_EQ(pool()->scriptRefresh(c.mode), c.passes) << c.mode << " " << c.uiOut;
        // The free effect went whatever the outcome; the one out stays.
        EXPECT_EQ(pool()->slotCount(1), c.uiOut >= 0 ? 1 : 0) << c.mode << " " << c.uiOut;
        // Clears the effect still out, which would otherwise add to the next case's slot count and
        // outcome.
        pool()->releaseAll();
    }
}

// The count falls to 0 on release, yet the texture is still cached; it goes when refresh drops the
// free effect.
TEST_F(QnParticlePoolTest, ATextureLeavesTheCacheOnceNoHandedOutEffectCountsIt) {
    Layer* layer = Layer::create();
    QnEffectUnit* e = effect();
    pool()->addEffect(2, e);
    ASSERT_EQ(pool()->getEffect(2), e);
    EXPECT_EQ(pool()->getTextureRefs(dot()), 1);
    e->setUpLayer(layer);
    e->play();
    ASSERT_NE(e->getAL()->getParent(), nullptr);

    // Release also stops the effect, detaches its batch and clears its upper layer, so it goes
    // back into the pool with no tie to that layer.
    pool()->releaseEffect(2, e);
    EXPECT_FALSE(e->isPlaying());
    EXPECT_EQ(e->getAL()->getParent(), nullptr);
    EXPECT_EQ(e->getUpLayer(), nullptr);
    EXPECT_EQ(pool()->getTextureRefs(dot()), 0);
    // Taken back once only: the count does not go below what was handed out.
    pool()->releaseEffect(2, e);
    pool()->releaseEffect(3, e);
    EXPECT_EQ(pool()->getTextureRefs(dot()), 0);
    EXPECT_TRUE(pool()->hasEffect(2));

    ASSERT_NE(dot(), nullptr);
    EXPECT_TRUE(pool()->scriptRefresh(1));
    EXPECT_EQ(dot(), nullptr);
    EXPECT_FALSE(pool()->hasEntry(2));
}

// Id 1 loses both its effects as members of the group. Id 2 is of another group, but its free
// effect goes as well, from 2 slots to 1. Clearing "b" then returns false, since its remaining
// effect is still out.
TEST_F(QnParticlePoolTest, ClearingAGroupDropsItsEffectsAndEveryFreeOne) {
    pool()->addEffect(1, effect(0, "a"));
    pool()->addEffect(1, effect(0, "a"));
    pool()->addEffect(2, effect(0, "b"));
    pool()->addEffect(2, effect(0, "b"));
    pool()->getEffect(2);
    EXPECT_TRUE(pool()->scriptClearGroup("a"));
    EXPECT_FALSE(pool()->hasEntry(1));
    EXPECT_EQ(pool()->slotCount(2), 1); // only the "b" effect in use is left
    EXPECT_FALSE(pool()->scriptClearGroup("b"));
    EXPECT_EQ(pool()->slotCount(2), 1);
}

// The refusal leaves the effect in the pool: once stop has detached it, the same one is handed
// out.
TEST_F(QnParticlePoolTest, ScriptEntriesRefuseMisuseWithoutStopping) {
    QnEffectUnit* e = effect();
    pool()->addEffect(4, e);
    e->setUpLayer(Layer::create());
    e->play();
    EXPECT_EQ(pool()->scriptGetEffect(4), nullptr); // attached
    e->stop();
    EXPECT_EQ(pool()->scriptGetEffect(4), e);
}

using QnParticlePoolDeathTest = QnParticlePoolTest;

TEST_F(QnParticlePoolDeathTest, MisuseFromNativeCodeStopsWithTheCause) {
    // The threadsafe style runs the test binary again for the child instead of only forking this
    // process, which by now holds a GL context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        int ui;
        const char* group;
        bool attach;
        void (*misuse)(QnParticlePool*);
        const char* cause;
    } cases[] = {
        {0, "", false, [](QnParticlePool* p) { p->refresh(1); }, "Particle must be release"},
        {0, "", false, [](QnParticlePool* p) { p->refresh(3); }, "Scene Particle must be release"},
        {1, "", false, [](QnParticlePool* p) { p->refresh(2); }, "UI Particle must be release"},
        {0, "g", false, [](QnParticlePool* p) { p->clearGroup("g"); },
         "this group of particles must be release"},
        {0, "", true, [](QnParticlePool* p) { p->getEffect(9); }, "Particle must not be attached"},
    };
    for (const auto& c : cases) {
        QnEffectUnit* e = effect(c.ui, c.group);
        pool()->addEffect(9, e);
        // The attached case leaves the effect free but playing, which getEffect refuses; the
        // others need it handed out, so that a refresh or clear finds it unreturned.
        if (c.attach) {
            e->setUpLayer(Layer::create());
            e->play();
        } else {
            pool()->getEffect(9);
        }
        EXPECT_DEATH(c.misuse(pool()), c.cause) << c.cause;
        // The misuse ended the child alone; the parent's pool still holds the effect and has to be
        // emptied for the next case.
        pool()->releaseAll();
    }
}

} // namespace
