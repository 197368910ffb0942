#pragma once
// Every playing effect, updated once a frame in the order they started, and culled
// against the view: a rectangle the scripts set, or else what the current map's camera
// shows, or else the director's visible rectangle.
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

#include <vector>

class QnEffectUnit;

class QnParticleMgr : public stage::Ref {
public:
    static QnParticleMgr* SharedParticleMgr();
    // Drops the manager and the effects it lists (tests, shutdown).
    static void purgeSharedParticleMgr();
    ~QnParticleMgr() override;

    // One frame: effects no longer playing leave the list; UI effects advance at most
    // 0.05 s.
    void update(float dt) override;
    // Appends e unless listed; the list keeps a reference.
    void addEffectUnit(QnEffectUnit* e);
    // remove false only marks e as not playing (the next update drops it); true takes it
    // out now.
    void removeEffectUnit(QnEffectUnit* e, bool remove);
    // The rectangle centred on (x, y); it holds from now on instead of the camera's.
    void setViewRect(float centreX, float centreY, float width, float height);
    // The rectangle the next update culls against.
    stage::Rect getViewRect() const;
    void removeAll();
    int getEffNum() const { return static_cast<int>(m_effects.size()); }
    bool isListed(const QnEffectUnit* e) const;

private:
    std::vector<QnEffectUnit*> m_effects;
    stage::Rect m_viewRect;
    bool m_bViewRectSet = false;
    // Counts removals, so that a walk knows when its copy of the list went out of date.
    unsigned int m_uRemovals = 0;
};
