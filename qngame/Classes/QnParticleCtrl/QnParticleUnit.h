#pragma once
// One particle system of an effect: made from its description file, placed at its offset
// inside the effect, started after its display delay and turned by its rotate speed.
#include "particle_nodes/DescribedParticleSystem.h"
#include "stage/actions/Action.h"
#include "stage/base/Geometry.h"

#include <string>

class QnParticleUnit : public stage::Ref {
public:
    // The caller owns one reference besides the autoreleased one. A description that
    // cannot be read leaves the unit without a system (logged); such a unit does nothing.
    static QnParticleUnit* create(const char* fileName);
    ~QnParticleUnit() override;

    void setParticle(stage::DescribedParticleSystem* particle);
    stage::DescribedParticleSystem* getParticle() const { return m_pParticle; }
    void setAction(stage::FiniteTimeAction* action);
    stage::FiniteTimeAction* getAction() const { return m_pAction; }
    float getRotateSpeed() const { return m_fRotateSpeed; }
    void setRotateSpeed(float speed) { m_fRotateSpeed = speed; }
    void setDisplayDelay(float delay) { m_fDisplayDelay = delay; }
    float getDisplayDelay() const { return m_fDisplayDelay; }
    void setLivetime(float time) { m_fLiveTime = time; }
    float getLivetime() const { return m_fLiveTime; }
    void setOffsetX(float x) { m_fOffsetX = x; }
    void setOffsetY(float y) { m_fOffsetY = y; }
    // 1 = the lower layer; anything else the upper one.
    void setLayer(int layer) { m_nLayer = layer; }
    int getLayer() const { return m_nLayer; }
    // Stored as x = left, y = bottom, width = right - left, height = top - bottom.
    void setViewArea(float left, float top, float right, float bottom);
    const stage::Rect& getViewArea() const { return m_viewArea; }
    const std::string& getFileName() const { return m_fileName; }

    float getOffsetX() const { return m_fOffsetX; }
    float getOffsetY() const { return m_fOffsetY; }
    // The delays, times, offsets, layer, view area and rotate speed of other; not its
    // action, which runs on one system only.
    void copySettings(const QnParticleUnit& other);
    // Puts the system at the unit's offset.
    void placeAtOffset();

    // Set by the effect that took the unit over; no other effect may take it.
    bool isOwned() const { return m_bOwned; }
    void setOwned() { m_bOwned = true; }

    float getElapsed() const { return m_fElapsed; }
    void setElapsed(float elapsed) { m_fElapsed = elapsed; }
    void play();
    void stop();
    bool isActive() const { return m_bActive; }
    void update(float dt) override;

private:
    std::string m_fileName;
    stage::DescribedParticleSystem* m_pParticle = nullptr;
    stage::FiniteTimeAction* m_pAction = nullptr;
    float m_fRotateSpeed = 0, m_fDisplayDelay = 0, m_fLiveTime = 0;
    float m_fOffsetX = 0, m_fOffsetY = 0, m_fElapsed = 0;
    int m_nLayer = 0;
    bool m_bActive = false;
    bool m_bOwned = false;
    stage::Rect m_viewArea;
};
