#pragma once
// The engine's particle system: a fixed-capacity array of live particles in birth order,
// an emission counter that turns the emission rate into whole particles per frame, and
// removal of a dead particle by moving the last one into its place. What a particle is
// and how it moves are left to the derived systems.
#include "stage/base/Color.h"
#include "stage/scene/Node.h"

namespace stage {

class ParticleBatchNode;

class ParticleSystem : public Node {
public:
    // The capacity; false when the particle array cannot be allocated.
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);

    // Adds a particle born at offset from the emitter; false when the array is full.
    bool addParticle(const Point& offset);
    // Active again from elapsed time 0, with every live particle's life ended.
    virtual void resetSystem();
    // No more emission; the live particles run out their lives.
    virtual void stopSystem();
    bool isFull() const { return m_uParticleCount >= m_uTotalParticles; }
    bool isActive() const { return m_bIsActive; }

    // Emission, then one step of each live particle's life, then the post-step.
    void update(float dt) override;

    unsigned int getParticleCount() const { return m_uParticleCount; }
    unsigned int getTotalParticles() const { return m_uTotalParticles; }
    float getEmissionRate() const { return m_fEmissionRate; }
    void setEmissionRate(float rate) { m_fEmissionRate = rate; }
    float getDuration() const { return m_fDuration; }
    // 0 or less runs forever.
    void setDuration(float duration) { m_fDuration = duration; }
    float getElapsed() const { return m_fElapsed; }
    float getEmitCounter() const { return m_fEmitCounter; }
    bool isAutoRemoveOnFinish() const { return m_bIsAutoRemoveOnFinish; }
    // Remove the system from its parent once its last particle has died.
    void setAutoRemoveOnFinish(bool remove) { m_bIsAutoRemoveOnFinish = remove; }
    const BlendFunc& getBlendFunc() const { return m_tBlendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_tBlendFunc = blend; }
    bool isOpacityModifyRGB() const { return m_bOpacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) { m_bOpacityModifyRGB = modify; }

    ParticleBatchNode* getBatchNode() const { return m_pBatchNode; }
    // Set by the batch node that draws the system; the system's quads then live in the
    // batch node's atlas from getAtlasIndex() on.
    virtual void setBatchNode(ParticleBatchNode* batchNode) { m_pBatchNode = batchNode; }
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }

protected:
    // The storage of `total` particles; false when it cannot be had.
    virtual bool allocateParticles(unsigned int total) = 0;
    // Birth of the particle at index.
    virtual void initParticle(unsigned int index, const Point& offset) = 0;
    // One step of a live particle; false when its life has ended.
    virtual bool stepParticle(unsigned int index, float dt) = 0;
    // Moves the particle at `from` into the place of the one at `to`.
    virtual void moveParticle(unsigned int from, unsigned int to) = 0;
    // Ends the life of every live particle.
    virtual void endLives() = 0;
    // After the particles of a frame moved: hand the quads to the drawing.
    virtual void postStep() {}

    // Adds the particles the emission counter holds for this frame, each at the offset
    // that offsetAt(counter) gives, and advances the elapsed time.
    template <typename OffsetAt> void emit(float dt, OffsetAt offsetAt);
    // Removes the particle at index; the last one takes its place. False when the
    // system removed itself from its parent (auto-remove), which ends the frame.
    bool removeParticle(unsigned int index);

    unsigned int m_uTotalParticles = 0;
    unsigned int m_uParticleCount = 0;
    float m_fEmissionRate = 0;
    float m_fEmitCounter = 0;
    float m_fElapsed = 0;
    float m_fDuration = -1;
    bool m_bIsActive = true;
    bool m_bIsAutoRemoveOnFinish = false;
    bool m_bOpacityModifyRGB = false;
    BlendFunc m_tBlendFunc{1, 0x0303}; // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    ParticleBatchNode* m_pBatchNode = nullptr;
    unsigned int m_uAtlasIndex = 0;
};

template <typename OffsetAt> void ParticleSystem::emit(float dt, OffsetAt offsetAt) {
    if (m_bIsActive && m_fEmissionRate > 0) {
        const float interval = 1.0f / m_fEmissionRate;
        if (!isFull())
            m_fEmitCounter += dt;
        const float counterAtStart = m_fEmitCounter;
        while (!isFull() && m_fEmitCounter > interval) {
            addParticle(offsetAt(m_fEmitCounter, counterAtStart));
            m_fEmitCounter -= interval;
        }
    }
    if (m_bIsActive) {
        m_fElapsed += dt;
        if (m_fDuration > 0 && m_fDuration < m_fElapsed)
            stopSystem();
    }
}

} // namespace stage
