/*
 * Keeps the live particles packed at the front of a fixed array, so that the count alone tells
 * which places are in use. Each update emits new particles, steps the live ones through hooks of
 * the derived class and drops those that have ended. resetSystem leaves the count as it is; the
 * ended particles go in the next visible update.
 */
#include "stage/particles/ParticleSystem.h"

#include "stage/platform/Log.h"

namespace stage {

bool ParticleSystem::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!Node::init())
        return false;
    if (numberOfParticles == 0 || !allocateParticles(numberOfParticles)) {
        logPrint(LOG_ERROR, "Particles", "cannot hold %u particles", numberOfParticles);
        return false;
    }
    m_uTotalParticles = numberOfParticles;
    m_uParticleCount = 0;
    scheduleUpdate();
    return true;
}

bool ParticleSystem::addParticle(const Point& offset) {
    if (isFull())
        return false;
    initParticle(m_uParticleCount, offset);
    ++m_uParticleCount;
    return true;
}

void ParticleSystem::resetSystem() {
    m_bIsActive = true;
    m_fElapsed = 0;
    endLives();
}

void ParticleSystem::stopSystem() {
    m_bIsActive = false;
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0;
}

// Needs at least one live particle. With 5 particles, removing index 1 moves particle 4 there and
// leaves a count of 4.
bool ParticleSystem::removeParticle(unsigned int index) {
    if (index != m_uParticleCount - 1)
        moveParticle(m_uParticleCount - 1, index);
    --m_uParticleCount;
    if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
        unscheduleUpdate();
        if (Node* parent = getParent()) {
            // The parent may hold the last reference: live to the end of the frame.
            retain();
            autorelease();
            parent->removeChild(this, true);
        }
        return false;
    }
    return true;
}

void ParticleSystem::update(float dt) {
    emit(dt, [](float, float) { return Point(); });
    // While hidden, the system still emits and its elapsed time runs on, but its particles are not
    // stepped.
    if (isVisible()) {
        unsigned int index = 0;
        // The index stays put after a removal, because the particle moved into that place has not
        // been stepped yet.
        while (index < m_uParticleCount) {
            if (stepParticle(index, dt)) {
                ++index;
            } else if (!removeParticle(index)) {
                return;
            }
        }
    }
    postStep();
}

} // namespace stage
