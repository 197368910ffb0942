/*
 * Wraps one particle system and its optional action, and runs them on the effect's clock. The
 * system is taken off the scheduler when it is set, so it advances only through update. Each entry
 * that touches the system returns early without one, so a unit whose description failed to load
 * can be handled like the others.
 */
#include "QnParticleCtrl/QnParticleUnit.h"

#include "stage/platform/Log.h"

using namespace stage;

QnParticleUnit* QnParticleUnit::create(const char* fileName) {
    auto* unit = new QnParticleUnit();
    unit->m_fileName = fileName ? fileName : "";
    DescribedParticleSystem* system = DescribedParticleSystem::create(unit->m_fileName);
    if (system)
        unit->setParticle(system);
    else
        logPrint(LOG_ERROR, "QnParticleUnit", "no particle system from \"%s\"",
                 unit->m_fileName.c_str());
    // One reference stays with the caller, the other goes to the pool.
    unit->retain();
    unit->autorelease();
    return unit;
}

QnParticleUnit::~QnParticleUnit() {
    releaseAndClear(m_pParticle);
    releaseAndClear(m_pAction);
}

void QnParticleUnit::setParticle(DescribedParticleSystem* particle) {
    assignRetained(m_pParticle, particle);
    // Advanced by the effect's update only, so that culled systems stand still.
    if (m_pParticle)
        m_pParticle->unscheduleUpdate();
}

void QnParticleUnit::copySettings(const QnParticleUnit& other) {
    m_fRotateSpeed = other.m_fRotateSpeed;
    m_fDisplayDelay = other.m_fDisplayDelay;
    m_fLiveTime = other.m_fLiveTime;
    m_fOffsetX = other.m_fOffsetX;
    m_fOffsetY = other.m_fOffsetY;
    m_nLayer = other.m_nLayer;
    m_viewArea = other.m_viewArea;
}

void QnParticleUnit::setAction(FiniteTimeAction* action) {
    assignRetained(m_pAction, action);
}

void QnParticleUnit::setViewArea(float left, float top, float right, float bottom) {
    // Left 10, top 50, right 40 and bottom 20 become x 10, y 20, width 30 and height 30; right
    // below left or top below bottom would give a negative size.
    m_viewArea = Rect(left, bottom, right - left, top - bottom);
}

void QnParticleUnit::placeAtOffset() {
    if (m_pParticle)
        m_pParticle->setPosition(Point(m_fOffsetX, m_fOffsetY));
}

void QnParticleUnit::play() {
    if (!m_pParticle)
        return;
    m_pParticle->resetSystem();
    placeAtOffset();
    if (m_pAction)
        m_pParticle->runAction(m_pAction);
    m_bActive = true;
}

void QnParticleUnit::stop() {
    if (!m_pParticle)
        return;
    // The system is stopped only if play started it, but its actions are removed in either case.
    if (m_bActive)
        m_pParticle->stopSystem();
    m_pParticle->stopAllActions();
    m_bActive = false;
}

void QnParticleUnit::update(float dt) {
    if (!m_pParticle)
        return;
    m_pParticle->update(dt);
    m_pParticle->setAngle(m_pParticle->getAngle() +
                          (m_fElapsed - m_fDisplayDelay) * m_fRotateSpeed);
    // This repeats a finite action for as long as the unit is updated. The system goes back to its
    // offset first, so an action that moves it starts from the same place each time, and the
    // finished action is removed before the same object is run again.
    if (m_pAction && m_pAction->isDone()) {
        placeAtOffset();
        m_pParticle->stopAllActions();
        m_pParticle->runAction(m_pAction);
    }
}
