/*
 * Steps the listed effects once per frame and picks the culling each one gets. The list holds one
 * reference to an effect from addEffectUnit until a removal drops it. The update walks a retained
 * copy of the list, so m_effects may change underneath it, and m_uRemovals tells the walk when its
 * copy must be checked against the real list. An effect that is merely marked as not playing is
 * taken out when an update next reaches it.
 */
#include "QnParticleCtrl/QnParticleMgr.h"

#include "QnParticleCtrl/QnEffectUnit.h"
#include "lua_normal/LuaNormalMap.h"
#include "map/QuarnMap.h"
#include "stage/base/SharedInstance.h"
#include "stage/director/Director.h"

#include <algorithm>

using namespace stage;

namespace {

// A UI effect never jumps further than this in one frame.
constexpr float kUiMaxStep = 0.05f;

} // namespace

QnParticleMgr* QnParticleMgr::SharedParticleMgr() {
    return SharedInstance<QnParticleMgr>::get();
}

void QnParticleMgr::purgeSharedParticleMgr() {
    SharedInstance<QnParticleMgr>::purge();
}

QnParticleMgr::~QnParticleMgr() {
    removeAll();
}

bool QnParticleMgr::isListed(const QnEffectUnit* e) const {
    return std::find(m_effects.begin(), m_effects.end(), e) != m_effects.end();
}

void QnParticleMgr::addEffectUnit(QnEffectUnit* e) {
    if (!e || isListed(e))
        return;
    e->retain();
    m_effects.push_back(e);
}

void QnParticleMgr::removeEffectUnit(QnEffectUnit* e, bool remove) {
    auto it = std::find(m_effects.begin(), m_effects.end(), e);
    if (it == m_effects.end())
        return;
    // The list and its reference stay as they are here, so the effect leaves through the same
    // branch of update as one that ended by itself.
    if (!remove) {
        e->markNotPlaying();
        return;
    }
    m_effects.erase(it);
    ++m_uRemovals;
    e->release();
}

void QnParticleMgr::removeAll() {
    std::vector<QnEffectUnit*> effects;
    // The list is emptied before the releases, so code run by a destructor finds no entry that is
    // about to go.
    effects.swap(m_effects);
    ++m_uRemovals;
    for (QnEffectUnit* e : effects)
        e->release();
}

void QnParticleMgr::setViewRect(float centreX, float centreY, float width, float height) {
    // Centre (100, 50) with size 40 x 20 gives the corner (80, 40).
    m_viewRect = Rect(centreX - width / 2, centreY - height / 2, width, height);
    m_bViewRectSet = true;
}

Rect QnParticleMgr::getViewRect() const {
    if (m_bViewRectSet)
        return m_viewRect;
    if (QuarnMap* map = QnGetQuarnMap())
        return map->getLensRect();
    Director* director = Director::sharedDirector();
    const Point origin = director->getVisibleOrigin();
    const Size size = director->getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

void QnParticleMgr::update(float dt) {
    const Rect view = getViewRect();
    // Effects may start, stop or be removed by the finish callbacks during the walk: it
    // goes over the list as it was, each effect kept alive until the walk is through.
    std::vector<QnEffectUnit*> effects = m_effects;
    for (QnEffectUnit* e : effects)
        e->retain();
    const unsigned int removals = m_uRemovals;
    for (QnEffectUnit* e : effects) {
        // The list is searched only once something was removed during this walk; an effect taken
        // out by an earlier callback is then skipped. Effects added meanwhile wait for the next
        // frame.
        if (removals != m_uRemovals && !isListed(e))
            continue;
        if (!e->isPlaying()) {
            removeEffectUnit(e, true);
            continue;
        }
        // A 0.2 s frame advances a UI effect by 0.05 s and a scene effect by the full 0.2 s.
        const float step = e->isUiParticle() && dt > kUiMaxStep ? kUiMaxStep : dt;
        switch (e->getClipLevel()) {
        case 0:
            e->update(step, true, nullptr);
            break;
        case 1: {
            const bool visible = view.containsPoint(e->getPosition());
            // The test uses the position from before this step. A hidden effect is still placed
            // and tracked, so it can move back into view.
            e->setVisible(visible);
            e->update(step, visible, nullptr);
            break;
        }
        case 2:
            e->update(step, true, &view);
            break;
        default:
            break;
        }
    }
    for (QnEffectUnit* e : effects)
        e->release();
}
