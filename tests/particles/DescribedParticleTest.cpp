/*
 * Builds particle systems from descriptions, steps them by fixed times and compares particles,
 * quads and drawn pixels with values worked out by hand. The fixture first puts a texture into the
 * cache, then lays a test's few keys over a base description, so those tests need no file. With a
 * life of 1 s, seconds and fractions of life are the same number, which the curve tests rely on.
 * The last tests read sample files instead, and one of them compares two whole frames.
 */
#include "RenderFixture.h"

#include "particle_nodes/DescribedParticleSystem.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/Image.h"
#include "stage/particles/ParticleBatchNode.h"

#include <cstdlib>
#include <vector>

using namespace stage;
using namespace gfxtest;

namespace {

class DescribedParticleTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A 32 x 32 texture the descriptions name, already in the cache.
        Image* image = new Image();
        // Opaque white, so that a drawn pixel shows the particle's own colour unchanged.
        std::vector<unsigned char> rgba(32 * 32 * 4, 255);
        image->initWithRawData(rgba.data(), 32, 32, true, true);
        // The key has to equal the directory "fx/" that load() passes plus the description's
        // "dot.png"; otherwise the texture would be looked for outside the cache.
        TextureCache::sharedTextureCache()->addUIImage(image, "fx/dot.png");
        image->release();
    }
    // A description of the given keys over the base one, read and loaded.
    DescribedParticleSystem* load(StringDictionary keys) {
        StringDictionary dict{{"total_particles", "20"},
                              {"life", "1"},
                              {"emission_rate", "10"},
                              {"texture", "dot.png"},
                              {"anchor", "{x=0.5,y=0.5}"},
                              {"normal", "(0,0,1)"},
                              {"size", "[(100,100,0);(100,100,1);]"},
                              {"color", "[(1,1,1,1,0);]"},
                              {"src_blend", "1"},
                              {"dest_blend", "771"}};
        // A test's key replaces the base value of the same name, and a new key is added.
        for (auto& kv : keys)
            dict[kv.first] = kv.second;
        ParticleDescription d;
        EXPECT_TRUE(readParticleDescription(dict, "test", d));
        auto* system = new DescribedParticleSystem();
        EXPECT_TRUE(system->initWithDescription(d, "fx/", "test"));
        // From here the autorelease pool owns the system, so tests use the pointer without
        // releasing it.
        system->autorelease();
        return system;
    }
    // Emits exactly one particle, then ages it to t of a 1 s life.
    const DescribedParticle& oneAt(DescribedParticleSystem* system, float t) {
        // At 10 particles a second, 0.11 s is 1.1 intervals and gives one particle, which is
        // already 0.11 s old afterwards. Setting the rate to 0 then keeps a second one from being
        // born during the ageing step.
        system->update(0.11f);
        system->setEmissionRate(0);
        // A positive t must be at least 0.11, or the step would be negative. For t = 0.8 the step
        // is 0.69 s.
        if (t > 0)
            system->update(t - 0.11f);
        return system->getParticle(0);
    }
};

// Red at birth fades to blue at the end, and alpha falls with the red. Each channel is linear and
// separate: at 0.11 red is 1 - 0.11 = 0.89 and blue 0.11, not multiplied by alpha.
TEST_F(DescribedParticleTest, ColourOverLife) {
    const struct {
        float t;
        Color4F color;
    } cases[] = {{0.11f, {0.89f, 0, 0.11f, 0.89f}},
                 {0.5f, {0.5f, 0, 0.5f, 0.5f}},
                 {0.99f, {0.01f, 0, 0.99f, 0.01f}}};
    for (const auto& c : cases) {
        DescribedParticleSystem* system = load({{"color", "[(1,0,0,1,0);(0,0,1,0,1);]"}});
        const Color4F got = oneAt(system, c.t).color;
        EXPECT_NEAR(got.r, c.color.r, 1e-4) << c.t;
        EXPECT_NEAR(got.b, c.color.b, 1e-4) << c.t;
        EXPECT_NEAR(got.a, c.color.a, 1e-4) << c.t;
    }
}

TEST_F(DescribedParticleTest, SizeCurveExtrapolatesAndNegativeSizesAreZero) {
    DescribedParticleSystem* system = load({{"size", "[(10,10,0.2);(20,20,0.6);]"}});
    // The last segment goes on beyond its keyframe: the size grows by 10 in 0.4 s, so at 0.8 it is
    // 20 + 0.2 * 25 = 25.
    EXPECT_NEAR(oneAt(system, 0.8f).size.x, 25, 1e-3);
    DescribedParticleSystem* shrinking = load({{"size", "[(10,10,0);(-30,-30,1);]"}});
    // The line would give 10 - 40 * 0.9 = -26, which is cut to 0 so that the quad does not turn
    // inside out.
    const DescribedParticle& p = oneAt(shrinking, 0.9f);
    EXPECT_EQ(p.size.x, 0);
    EXPECT_EQ(p.size.y, 0);
}

// Anchor 0.5, size 100 %, a 32 x 32 rectangle: 16 each way around the drawing point.
TEST_F(DescribedParticleTest, QuadExtentsAroundTheDrawingPoint) {
    DescribedParticleSystem* system = load({{"texRect", "(0,0,32,32,0)"}});
    DescribedParticle p;
    p.size = Vec2{100, 100};
    V3F_C4B_T2F_C4F_Quad quad;
    system->updateQuadWithParticle(p, Vec2{50, 40}, quad);
    EXPECT_NEAR(quad.tl.vertices.x, 34, 1e-4);
    EXPECT_NEAR(quad.tl.vertices.y, 56, 1e-4);
    EXPECT_NEAR(quad.br.vertices.x, 66, 1e-4);
    EXPECT_NEAR(quad.br.vertices.y, 24, 1e-4);
    // Spin of 90 degrees about the normal turns top-left into bottom-left's place.
    p.rotation = 90;
    // Positive rotation is counterclockwise here: the corner (-16, 16) goes to (-16, -16).
    system->updateQuadWithParticle(p, Vec2{0, 0}, quad);
    EXPECT_NEAR(quad.tl.vertices.x, -16, 1e-4);
    EXPECT_NEAR(quad.tl.vertices.y, -16, 1e-4);
}

// A normal along x stands the quad up: its x extent turns into depth, and a spin about
// the normal turns the depth into height.
TEST_F(DescribedParticleTest, TheNormalTiltsTheQuad) {
    // The normal has length 2, yet the expected half extents remain 16, so only its direction
    // counts.
    DescribedParticleSystem* system = load({{"texRect", "(0,0,32,32,0)"}, {"normal", "(2,0,0)"}});
    DescribedParticle p;
    p.size = Vec2{100, 100};
    // The spin is applied in the flat quad, then the tilt turns x into negative depth. Unspun, the
    // top-left corner (-16, 16) becomes (0, 16, 16), which is (50, 56, 16) at the drawing point.
    // Spun by 90 degrees it is (-16, -16) first and ends at (50, 24, 16).
    const struct {
        float rotation;
        Vertex3F tl, br;
    } cases[] = {
        {0, {50, 56, 16}, {50, 24, -16}},
        {90, {50, 24, 16}, {50, 56, -16}},
    };
    for (const auto& c : cases) {
        p.rotation = c.rotation;
        V3F_C4B_T2F_C4F_Quad quad;
        system->updateQuadWithParticle(p, Vec2{50, 40}, quad);
        for (const auto& v :
             {std::make_pair(quad.tl.vertices, c.tl), std::make_pair(quad.br.vertices, c.br)}) {
            EXPECT_NEAR(v.first.x, v.second.x, 1e-4) << c.rotation;
            EXPECT_NEAR(v.first.y, v.second.y, 1e-4) << c.rotation;
            EXPECT_NEAR(v.first.z, v.second.z, 1e-4) << c.rotation;
        }
    }
}

TEST_F(DescribedParticleTest, PointSourceAndEmissionAlongTheWay) {
    DescribedParticleSystem* system =
        load({{"sourcePositionType", "1"}, {"pos", "(5,6,0)"}, {"emission_rate", "100"}});
    // 3.5 intervals of 0.01 s give three particles, and the half interval is carried over. The
    // next 0.03 s makes 3.5 again, so three more are born. The half keeps rounding from tipping
    // either count.
    system->update(0.035f);
    ASSERT_EQ(system->getParticleCount(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_EQ(system->getParticle(i).position.x, 5) << i;
        EXPECT_EQ(system->getParticle(i).position.y, 6) << i;
    }
    // An emitter that moved spreads a frame's particles back along the way it came.
    system->setPosition(30, 0);
    system->update(0.03f);
    ASSERT_EQ(system->getParticleCount(), 6u);
    // Indexes 3 to 5 are the newly born ones. The test compares only their order along x, not
    // exact places.
    EXPECT_GT(system->getParticle(3).position.x, system->getParticle(5).position.x);
}

TEST_F(DescribedParticleTest, AdditionalPeriodRunsOutAndComesBackOnReset) {
    DescribedParticleSystem* system = load({{"emission_rate", "100"}});
    system->setAdditionalPeriod(1);
    system->setAdditionalPeriodAtten(0.25f);
    system->update(0.055f);
    ASSERT_EQ(system->getParticleCount(), 5u);
    // Each birth adds what is left of the period to its life of 1 s and then takes 0.25 off it: 1
    // + 1, 1 + 0.75, down to 1 + 0 for the fifth.
    const std::vector<float> expected{2, 1.75f, 1.5f, 1.25f, 1};
    for (unsigned int i = 0; i < 5; ++i)
        EXPECT_NEAR(system->getParticle(i).lifeAtBirth, expected[i], 1e-5) << i;
    system->resetSystem();
    EXPECT_EQ(system->getAdditionalPeriod(), 1);
}

TEST_F(DescribedParticleTest, RefusedLoadsLeaveNoSystem) {
    EXPECT_EQ(DescribedParticleSystem::create("fx/missing.plist"), nullptr);
    StringDictionary dict{{"total_particles", "5"}, {"texture", "nowhere.png"}};
    ParticleDescription d;
    // The description itself is accepted, so the refusal below comes from the texture that cannot
    // be found.
    ASSERT_TRUE(readParticleDescription(dict, "bad", d));
    auto* system = new DescribedParticleSystem();
    EXPECT_FALSE(system->initWithDescription(d, "fx/", "bad"));
    // The system never reached an autorelease pool, so the reference from new is given back by
    // hand.
    system->release();
}

TEST_F(DescribedParticleTest, DrawsOneParticle) {
    DescribedParticleSystem* system = load({{"sourcePositionType", "1"}, {"pos", "(0,0,0)"}});
    system->setPosition(40, 40);
    system->update(0.11f);
    EXPECT_EQ(render(system), 1u);
    EXPECT_TRUE(nearColor(pixel(40, 40), Color4B(255, 255, 255, 255)));
    // The 32-pixel quad around x = 40 ends at 56, so x = 60 still shows the background.
    EXPECT_TRUE(nearColor(pixel(60, 40), Color4B(0, 0, 0, 255)));
}

} // namespace

namespace {

// The sample effects load from their files, texture from the embedded image included,
// and draw.
TEST_F(DescribedParticleTest, SampleEffectsLoadAndDraw) {
    for (const char* name : {"fire", "hit", "glow", "trail"}) {
        DescribedParticleSystem* system =
            DescribedParticleSystem::create(std::string(QN_PARTICLE_SAMPLES "/") + name + ".plist");
        ASSERT_NE(system, nullptr) << name;
        ASSERT_NE(system->getTexture(), nullptr) << name;
        system->setPosition(80, 60);
        for (int frame = 0; frame < 10; ++frame)
            system->update(1.0f / 30);
        EXPECT_GT(system->getParticleCount(), 0u) << name;
        EXPECT_EQ(render(system), 1u) << name;
    }
}

// Through a batch node a system draws what it draws alone, also once particles have died
// and others were born in their places (a second of fire, whose particles live 0.8 s).
TEST_F(DescribedParticleTest, ABatchNodeDrawsWhatTheSystemDrawsAlone) {
    std::vector<uint8_t> frames[2];
    for (int batched = 0; batched < 2; ++batched) {
        DescribedParticleSystem* system =
            DescribedParticleSystem::create(QN_PARTICLE_SAMPLES "/fire.plist");
        ASSERT_NE(system, nullptr);
        // Both runs need the same random sequence; without a fixed seed the two fires would differ
        // with or without a batch.
        system->seed(7);
        system->setPosition(80, 40);
        Node* drawn = system;
        if (batched) {
            ParticleBatchNode* batch =
                ParticleBatchNode::createWithTexture(system->getTexture(), 120);
            // The batch gets the system's blend function so that both frames are blended alike.
            batch->setBlendFunc(system->getBlendFunc());
            batch->addChild(system);
            drawn = batch;
        }
        for (int frame = 0; frame < 30; ++frame)
            system->update(1.0f / 30);
        render(drawn);
        // Keeps a copy, as the second pass renders into the same fixture again.
        frames[batched] = m_frame;
    }
    // These count bytes of the frame, not pixels. The lit count guards against two empty frames
    // passing as equal, and a difference of up to 2 per byte is accepted as rounding.
    size_t lit = 0, differing = 0;
    for (size_t i = 0; i < frames[0].size(); ++i) {
        lit += frames[0][i] > 40;
        differing += std::abs(frames[0][i] - frames[1][i]) > 2;
    }
    EXPECT_GT(lit, 500u);
    EXPECT_EQ(differing, 0u);
}

} // namespace
