#include "RenderFixture.h"

#include "stage/gl/Texture2D.h"
#include "stage/particles/ParticleBatchNode.h"
#include "stage/particles/ParticleSystemQuad.h"

#include <vector>

using namespace stage;
using namespace gfxtest;

namespace {

// Particles that sit where they were born, as 10 x 10 white squares, for a fixed life.
// Each one remembers its birth number so that the order of the array shows.
class SquareParticles : public ParticleSystemQuad {
public:
    static SquareParticles* create(unsigned int total, float rate, float life) {
        auto* system = new SquareParticles();
        system->initWithTotalParticles(total);
        system->setEmissionRate(rate);
        system->m_life = life;
        system->autorelease();
        return system;
    }
    std::vector<int> births() const {
        std::vector<int> out;
        for (unsigned int i = 0; i < m_uParticleCount; ++i)
            out.push_back(m_particles[i].birth);
        return out;
    }
    // Where the next particles are born, left to right.
    Point nextPlace{5, 5};
    // The colour of every vertex and the colour offset added to the texel.
    Color4B colour{255, 255, 255, 255};
    Color4F offset{0, 0, 0, 0};
    std::vector<float> lives;

protected:
    struct Particle {
        Point at;
        float life = 0;
        int birth = 0;
    };
    bool allocateParticles(unsigned int total) override {
        m_particles.resize(total);
        return ParticleSystemQuad::allocateParticles(total);
    }
    void initParticle(unsigned int index, const Point& offset) override {
        const float life = lives.empty() ? m_life : lives.front();
        if (!lives.empty())
            lives.erase(lives.begin());
        m_particles[index] = Particle{nextPlace + offset, life, m_births++};
        nextPlace = nextPlace + Point(20, 0);
    }
    bool stepParticle(unsigned int index, float dt) override {
        Particle& p = m_particles[index];
        p.life -= dt;
        if (p.life <= 0)
            return false;
        V3F_C4B_T2F_C4F_Quad& q = getQuads()[index];
        q.bl = {{p.at.x, p.at.y, 0}, colour, {0, 1}, offset};
        q.br = {{p.at.x + 10, p.at.y, 0}, colour, {1, 1}, offset};
        q.tl = {{p.at.x, p.at.y + 10, 0}, colour, {0, 0}, offset};
        q.tr = {{p.at.x + 10, p.at.y + 10, 0}, colour, {1, 0}, offset};
        return true;
    }
    void moveParticle(unsigned int from, unsigned int to) override {
        m_particles[to] = m_particles[from];
    }
    void endLives() override {
        for (Particle& p : m_particles)
            p.life = 0;
    }

private:
    std::vector<Particle> m_particles;
    float m_life = 1;
    int m_births = 0;
};

class ParticleSystemTest : public RenderTest {
protected:
    Texture2D* white() { return makeTexture(std::vector<uint8_t>(4 * 4, 255), 2, 2); }
};

TEST_F(ParticleSystemTest, EmissionCounterMakesWholeParticles) {
    SquareParticles* system = SquareParticles::create(10, 10, 5);
    system->update(0.25f); // 2.5 intervals: two particles, half an interval kept
    EXPECT_EQ(system->getParticleCount(), 2u);
    EXPECT_NEAR(system->getEmitCounter(), 0.05f, 1e-6);
    system->update(0.04f);
    EXPECT_EQ(system->getParticleCount(), 2u);
    system->update(0.02f);
    EXPECT_EQ(system->getParticleCount(), 3u);
    system->update(10); // full: emission waits
    EXPECT_EQ(system->getParticleCount(), 0u);

    SquareParticles* none = SquareParticles::create(10, 0, 5);
    none->update(1);
    EXPECT_EQ(none->getParticleCount(), 0u);
}

// A dead particle's place goes to the last one; the others keep their order.
TEST_F(ParticleSystemTest, DeadParticleIsReplacedByTheLast) {
    SquareParticles* system = SquareParticles::create(4, 100, 1);
    system->lives = {10, 0.5f, 10, 10};
    system->update(0.041f);
    ASSERT_EQ(system->births(), (std::vector<int>{0, 1, 2, 3}));
    system->setEmissionRate(0);
    system->update(0.5f);
    EXPECT_EQ(system->births(), (std::vector<int>{0, 3, 2}));
}

TEST_F(ParticleSystemTest, DurationStopsAndAutoRemoveDetaches) {
    Node* parent = Node::create();
    SquareParticles* system = SquareParticles::create(10, 10, 1);
    system->setDuration(0.5f);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    system->update(0.25f);
    system->update(0.3f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getElapsed(), 0.5f);
    EXPECT_EQ(system->getEmitCounter(), 0);
    system->update(0.5f);
    EXPECT_EQ(system->getParticleCount(), 3u);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    system->update(0.5f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    SquareParticles* again = SquareParticles::create(10, 10, 5);
    again->update(0.25f);
    again->stopSystem();
    again->resetSystem();
    EXPECT_TRUE(again->isActive());
    again->update(0);
    EXPECT_EQ(again->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, DrawsItsLiveParticles) {
    SquareParticles* system = SquareParticles::create(10, 10, 1);
    system->setTexture(white());
    system->update(0.25f);
    EXPECT_EQ(render(system), 1u);
    EXPECT_TRUE(nearColor(pixel(10, 10), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(nearColor(pixel(30, 10), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(nearColor(pixel(50, 10), Color4B(0, 0, 0, 255)));
}

// Two systems in one batch node: one draw, each in its range, and a system that leaves
// takes its quads back with it.
TEST_F(ParticleSystemTest, BatchNodeDrawsEverySystemOnce) {
    Texture2D* texture = white();
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture, 2);
    SquareParticles* low = SquareParticles::create(3, 10, 1);
    SquareParticles* high = SquareParticles::create(3, 10, 1);
    high->nextPlace = Point(5, 60);
    batch->addChild(low);
    batch->addChild(high);
    EXPECT_EQ(high->getAtlasIndex(), 3u);
    low->update(0.15f);
    high->update(0.25f);
    EXPECT_EQ(render(batch), 1u);
    EXPECT_TRUE(nearColor(pixel(10, 10), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(nearColor(pixel(30, 10), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(nearColor(pixel(30, 65), Color4B(255, 255, 255, 255)));

    batch->removeChild(low, true);
    EXPECT_EQ(high->getAtlasIndex(), 0u);
    EXPECT_EQ(low->getBatchNode(), nullptr);
    render(batch);
    EXPECT_TRUE(nearColor(pixel(10, 10), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(nearColor(pixel(30, 65), Color4B(255, 255, 255, 255)));
    batch->addChild(Node::create()); // refused: not a particle system
    EXPECT_EQ(batch->getChildrenCount(), 1u);
}

// Particle quads are the extended ones: alone and through a batch node, the texel gets
// the vertex colour times it plus the colour offset times its alpha.
TEST_F(ParticleSystemTest, QuadsCarryTheirColourOffset) {
    for (bool batched : {false, true}) {
        Texture2D* texture = white();
        SquareParticles* system = SquareParticles::create(2, 10, 1);
        system->setTexture(texture);
        system->colour = Color4B(0, 0, 255, 255);
        system->offset = Color4F(0.5f, 0, 0, 0);
        Node* drawn = system;
        if (batched) {
            ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(texture, 2);
            batch->addChild(system);
            drawn = batch;
        }
        system->update(0.15f);
        EXPECT_EQ(render(drawn), 1u);
        EXPECT_TRUE(nearColor(pixel(10, 10), Color4B(128, 0, 255, 255))) << batched;
    }
}

} // namespace
