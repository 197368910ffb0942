#pragma once
// The quad particle system that plays particle descriptions: particles born in a box,
// on a point, a segment or a disc, moved by gravity, accelerations and wind or turned
// on a radius, coloured, sized and spun by keyframe curves with random offsets that move
// from a start to an end value over each particle's life, and drawn as quads sized in
// percent of the texture rectangle, oriented by a normal, an anchor and their spin.
#include "particle_nodes/ParticleDescription.h"
#include "stage/particles/ParticleSystemQuad.h"

#include <random>
#include <string>
#include <vector>

namespace stage {

struct DescribedParticle {
    Vec2 wind;
    Vec3 position;
    Vec2 drawPosition;
    Vec2 startPos;
    Vec3 startPos3;
    Color4F color{0, 0, 0, 0}, colorStartOffset{0, 0, 0, 0}, colorEndOffset{0, 0, 0, 0};
    Vec2 size;
    float sizeStartOffset = 0, sizeEndOffset = 0;
    float rotation = 0, spinStartOffset = 0, spinEndOffset = 0;
    float timeToLive = 0, lifeAtBirth = 0, age = 0;
    // Gravity mode.
    Vec3 dirOffset;
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode.
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class DescribedParticleSystem : public ParticleSystemQuad {
public:
    // Null, logged, when the file cannot be read or describes no system.
    static DescribedParticleSystem* create(const std::string& path);
    bool initWithFile(const std::string& path);
    // `directory` is where "texture" is looked up; `name` names the system in the log.
    bool initWithDescription(const ParticleDescription& description, const std::string& directory,
                             const std::string& name);

    void update(float dt) override;
    void resetSystem() override;
    void initTexCoordsWithRect(const Rect& pointRect);
    // The quad of one particle drawn at point.
    void updateQuadWithParticle(const DescribedParticle& particle, const Vec2& point,
                                V3F_C4B_T2F_C4F_Quad& quad) const;

    // The emission angle in degrees.
    float getAngle() const { return m_d.angle; }
    void setAngle(float angle) { m_d.angle = angle; }
    void setWind(float x, float y);
    Point getWind() const { return Point(m_d.windX, m_d.windY); }
    void setAdditionalPeriod(float period);
    float getAdditionalPeriod() const { return m_fAdditionalPeriod; }
    void setAdditionalPeriodAtten(float atten) { m_fAdditionalPeriodAtten = atten; }
    float getAdditionalPeriodAtten() const { return m_fAdditionalPeriodAtten; }
    // The disc of source position type 3 spans this point and the position variance.
    void setSourcePosition(const Point& p) { m_tSourcePosition = p; }
    void setStartSpin(float spin) { m_fStartSpin = spin; }
    void setEndSpin(float spin) { m_fEndSpin = spin; }
    const ParticleDescription& getDescription() const { return m_d; }
    const DescribedParticle& getParticle(unsigned int index) const { return m_particles[index]; }
    const std::string& getFileName() const { return m_fileName; }
    // Reproducible runs for checks.
    void seed(unsigned int value) { m_random.seed(value); }

protected:
    bool allocateParticles(unsigned int total) override;
    void initParticle(unsigned int index, const Point& offset) override;
    bool stepParticle(unsigned int index, float dt) override;
    void moveParticle(unsigned int from, unsigned int to) override;
    void endLives() override;

private:
    float r01();
    float r11() { return 2 * r01() - 1; }
    Point referencePoint(bool grouped);
    // The rotation that turns the screen plane into the plane of the normal.
    void orient();
    bool loadTexture(const std::string& directory, const std::string& name);

    ParticleDescription m_d;
    std::vector<DescribedParticle> m_particles;
    std::mt19937 m_random{5489u};
    std::string m_fileName;
    Point m_tSourcePosition;
    float m_fStartSpin = 0, m_fEndSpin = 0;
    float m_fAdditionalPeriod = 0, m_fAdditionalPeriodSaved = 0, m_fAdditionalPeriodAtten = 0;
    Point m_tPreviousPosition;
    Vec2 m_tCurrentPosition;
    // Added to every drawing point: the system's position when a batch node draws it.
    Vec2 m_drawOffset;
    // The normal (unit), and the screen's x and y axes tilted onto its plane.
    Vec3 m_normal{0, 0, 1}, m_tiltX{1, 0, 0}, m_tiltY{0, 1, 0};
    float m_texRectWidth = 0, m_texRectHeight = 0;
};

} // namespace stage
