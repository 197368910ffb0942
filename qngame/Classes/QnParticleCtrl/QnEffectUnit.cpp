/*
 * Runs a particle effect made of several units, drawn through batch nodes chosen by layer and
 * blend mode. Units are added first, then addDone builds the batches, and play attaches these to
 * the two layers, clears the units and registers with the particle manager. Each update places the
 * batches, checks run time and target, then starts, stops and advances the units. Both ways of
 * ending go through finish, which stops the effect before it calls the script handler.
 */
#include "QnParticleCtrl/QnEffectUnit.h"

#include "QnParticleCtrl/QnParticleMgr.h"
#include "lua_normal/LuaNormalMap.h"
#include "map/QuarnMap.h"
#include "stage/platform/Log.h"
#include "stage/script/ScriptEngine.h"

#include <cmath>

using namespace stage;

namespace {

// GL_ONE: a system whose destination factor is one adds light.
constexpr unsigned int kBlendOne = 1;

ScriptEngine* scriptEngine() {
    return ScriptEngineManager::sharedManager()->getScriptEngine();
}

bool hasHandler(int handler) {
    return handler != -1 && handler != 0;
}

void releaseHandler(int handler) {
    if (ScriptEngine* engine = scriptEngine(); engine && hasHandler(handler))
        engine->removeLuaHandler(handler);
}

} // namespace

QnEffectUnit* QnEffectUnit::create() {
    auto* effect = new QnEffectUnit();
    effect->autorelease();
    return effect;
}

QnEffectUnit::~QnEffectUnit() {
    // Batch nodes left on a layer would go on drawing a frozen effect.
    detach();
    for (ParticleBatchNode*& batch : m_batches)
        releaseAndClear(batch);
    for (QnParticleUnit* unit : m_particles)
        unit->release();
    releaseAndClear(m_pAction);
    releaseAndClear(m_pDownLayer);
    releaseAndClear(m_pUpLayer);
    releaseHandler(m_nFinishHandler);
}

// The unit must have a particle system, so callers test that first. Layer 1 selects the down pair,
// any other value the up pair: layer 1 with destination factor 1 gives kDL.
QnEffectUnit::Batch QnEffectUnit::batchOf(const QnParticleUnit* unit) {
    const bool additive = unit->getParticle()->getBlendFunc().dst == kBlendOne;
    if (unit->getLayer() == 1)
        return additive ? kDL : kDAL;
    return additive ? kL : kAL;
}

void QnEffectUnit::addParticle(QnParticleUnit* unit) {
    // The destructor releases every unit in the list, so a unit may belong to one effect only.
    if (!unit || unit->isOwned()) {
        logPrint(LOG_ERROR, "QnEffectUnit", "addParticle: %s",
                 unit ? "the unit belongs to an effect" : "no unit");
        return;
    }
    unit->setOwned();
    // A batch gets its capacity when addDone creates it, so the sums must be complete by then:
    // units of 50 and 30 particles in one batch give 80.
    if (unit->getParticle())
        m_capacities[batchOf(unit)] += unit->getParticle()->getTotalParticles();
    m_particles.push_back(unit);
}

void QnEffectUnit::addDone() {
    Texture2D* texture = nullptr;
    for (QnParticleUnit* unit : m_particles)
        if (!texture && unit->getParticle())
            texture = unit->getParticle()->getTexture();
    for (QnParticleUnit* unit : m_particles) {
        DescribedParticleSystem* system = unit->getParticle();
        // A system already in a batch is skipped, so a repeated addDone handles only those that
        // have none yet.
        if (!system || system->getBatchNode())
            continue;
        unit->placeAtOffset();
        ParticleBatchNode*& batch = m_batches[batchOf(unit)];
        if (!batch) {
            batch = ParticleBatchNode::createWithTexture(texture, m_capacities[batchOf(unit)]);
            if (!batch)
                continue;
            batch->retain();
            batch->setBlendFunc(system->getBlendFunc());
        }
        if (system->getTexture() != texture)
            logPrint(LOG_ERROR, "QnEffectUnit", "%s: drawn with the effect's first texture",
                     unit->getFileName().c_str());
        batch->addChild(system);
    }
}

// Rebuilds each unit from its file name and settings, so the copy gets its own batches. The finish
// handler is not carried over: each effect releases its own, and a shared one would be released
// twice. The action is left out too.
QnEffectUnit* QnEffectUnit::copy() const {
    QnEffectUnit* effect = create();
    for (const QnParticleUnit* from : m_particles) {
        QnParticleUnit* unit = QnParticleUnit::create(from->getFileName().c_str());
        unit->copySettings(*from);
        effect->addParticle(unit);
    }
    effect->addDone();
    effect->setDownLayer(m_pDownLayer);
    effect->setUpLayer(m_pUpLayer);
    effect->m_nClipLevel = m_nClipLevel;
    effect->m_tPosition = m_tPosition;
    effect->m_fOffsetX = m_fOffsetX;
    effect->m_fOffsetY = m_fOffsetY;
    effect->m_fRotateSpeed = m_fRotateSpeed;
    effect->m_fTrackSpeed = m_fTrackSpeed;
    effect->m_fTrackDistance = m_fTrackDistance;
    effect->m_nTrackType = m_nTrackType;
    effect->m_nTrackRotation = m_nTrackRotation;
    effect->m_tTarget = m_tTarget;
    effect->m_fRunTime = m_fRunTime;
    effect->m_nUiParticle = m_nUiParticle;
    effect->m_group = m_group;
    return effect;
}

void QnEffectUnit::setFinshCallbackLuaFun(int handler) {
    // Setting the same handler again must not release it, since it stays in use.
    if (handler != m_nFinishHandler)
        releaseHandler(m_nFinishHandler);
    m_nFinishHandler = handler;
}

void QnEffectUnit::setAction(Action* action) {
    assignRetained(m_pAction, action);
}

void QnEffectUnit::resetAction(Action* action) {
    // The old action is stopped before setAction drops the reference to it.
    if (m_pAction)
        for (ParticleBatchNode* batch : m_batches)
            if (batch)
                batch->stopAction(m_pAction);
    setAction(action);
    runAction();
}

// The engine's actions cannot be copied, so the first batch node runs the action and the
// others follow its rotation and scale (see placeBatches).
void QnEffectUnit::runAction() {
    if (!m_pAction)
        return;
    for (ParticleBatchNode* batch : m_batches) {
        if (batch) {
            batch->runAction(m_pAction);
            return;
        }
    }
}

void QnEffectUnit::placeBatches() {
    ParticleBatchNode* leader = nullptr;
    for (ParticleBatchNode* batch : m_batches) {
        if (!batch)
            continue;
        // The position is rewritten from the stored values on each call, so the action can
        // contribute only rotation and scale. Position (100, 50) with offset (5, -10) puts every
        // batch at (105, 40).
        batch->setPosition(m_tPosition.x + m_fOffsetX, m_tPosition.y + m_fOffsetY);
        if (!leader) {
            leader = batch;
        } else if (m_pAction) {
            batch->setRotation(leader->getRotation());
            batch->setScaleX(leader->getScaleX());
            batch->setScaleY(leader->getScaleY());
        }
    }
}

// Walks from the layer up through its parents, so that play does not add a batch beneath itself; a
// null layer gives false.
bool QnEffectUnit::insideBatches(Node* layer) const {
    for (; layer; layer = layer->getParent())
        for (ParticleBatchNode* batch : m_batches)
            if (batch && batch == layer)
                return true;
    return false;
}

bool QnEffectUnit::isAttached() const {
    for (ParticleBatchNode* batch : m_batches)
        if (batch && batch->getParent())
            return true;
    return false;
}

void QnEffectUnit::detach() {
    for (ParticleBatchNode* batch : m_batches)
        if (batch && batch->getParent())
            batch->removeFromParentAndCleanup(true);
}

void QnEffectUnit::play() {
    stop();
    const std::pair<Batch, Node*> places[] = {
        {kDAL, m_pDownLayer}, {kDL, m_pDownLayer}, {kAL, m_pUpLayer}, {kL, m_pUpLayer}};
    for (const auto& place : places) {
        ParticleBatchNode* batch = m_batches[place.first];
        if (!batch)
            continue;
        if (batch->getParent())
            batch->removeFromParentAndCleanup(true);
        if (place.second && !insideBatches(place.second))
            place.second->addChild(batch);
        else if (place.second)
            logPrint(LOG_ERROR, "QnEffectUnit", "a layer inside the effect's own batch nodes");
    }
    runAction();
    for (QnParticleUnit* unit : m_particles) {
        // Emptied and quiet until the unit's own start: a unit with a display delay must
        // not emit before it.
        unit->stop();
        if (DescribedParticleSystem* system = unit->getParticle()) {
            system->resetSystem();
            system->stopSystem();
            unit->placeAtOffset();
        }
        unit->setElapsed(0);
    }
    QnParticleMgr::SharedParticleMgr()->addEffectUnit(this);
    m_bPlaying = true;
}

// Does nothing unless the effect is playing. It neither calls the finish handler nor tells the
// particle manager.
void QnEffectUnit::stop() {
    if (!m_bPlaying)
        return;
    for (QnParticleUnit* unit : m_particles) {
        unit->stop();
        unit->setElapsed(0);
    }
    detach();
    m_bPlaying = false;
    m_fElapsed = 0;
}

// The effect is already stopped when the handler runs, so the handler can play it again.
void QnEffectUnit::finish() {
    stop();
    ScriptEngine* engine = scriptEngine();
    if (engine && hasHandler(m_nFinishHandler)) {
        // The callback may release the effect.
        retain();
        engine->executeFunctionByHandler(m_nFinishHandler, 0);
        release();
    }
}

void QnEffectUnit::setPosition(float x, float y, bool apply) {
    m_tPosition = Point(x, y);
    if (apply)
        placeBatches();
}

void QnEffectUnit::setVisible(bool visible) {
    for (ParticleBatchNode* batch : m_batches)
        if (batch)
            batch->setVisible(visible);
}

std::string QnEffectUnit::firstFileName() const {
    for (const QnParticleUnit* unit : m_particles)
        if (unit->getParticle())
            return unit->getParticle()->getFileName();
    return m_particles.empty() ? std::string() : m_particles.front()->getFileName();
}

bool QnEffectUnit::inView(QnParticleUnit* unit, const Rect* clip) const {
    const Rect& area = unit->getViewArea();
    // Clipping needs level 2, a clip rectangle, a system and a view area that is not all zero;
    // otherwise the unit counts as visible.
    if (m_nClipLevel != 2 || !clip || !unit->getParticle() ||
        (area.origin.x == 0 && area.origin.y == 0 && area.size.width == 0 && area.size.height == 0))
        return true;
    // On the map the area moves with the system's map position; elsewhere with its
    // position on the screen, where the view is the director's.
    Node* system = unit->getParticle();
    QuarnMap* map = QnGetQuarnMap();
    const Point at =
        map ? map->getPositionFromNode(system, Point()) : system->convertToWorldSpace(Point());
    // The area is relative to the system: origin (-50, -50) with the system at (200, 300) becomes
    // (150, 250), the size unchanged.
    return clip->intersectsRect(
        Rect(area.origin.x + at.x, area.origin.y + at.y, area.size.width, area.size.height));
}

void QnEffectUnit::updateUnits(float dt, float angle, const Rect* clip) {
    bool updated = false;
    for (QnParticleUnit* unit : m_particles) {
        // Time runs on for units out of view as well, so they start and stop on schedule.
        unit->setElapsed(unit->getElapsed() + dt);
        const bool visible = inView(unit, clip);
        const float elapsed = unit->getElapsed();
        const float delay = unit->getDisplayDelay();
        if (m_fRunTime != 0) {
            // With delay 1 and livetime 2 the unit starts once its time passes 1 and stops once it
            // passes 3. A negative run time also comes here, although update never ends such an
            // effect by time.
            const float end = delay + unit->getLivetime();
            if (delay < elapsed && elapsed <= end && !unit->isActive())
                unit->play();
            if (elapsed > end && unit->isActive())
                unit->stop();
            if (unit->isActive() && visible) {
                unit->update(dt);
                updated = true;
            }
        } else {
            // With run time 0 a unit starts after its delay, and its livetime does not end it
            // here.
            if (elapsed > delay && !unit->isActive())
                unit->play();
            if (visible) {
                if (angle != 0 && unit->getParticle())
                    unit->getParticle()->setAngle(angle);
                unit->update(dt);
                updated = true;
            }
        }
    }
    // The batches are shown or hidden together: one updated unit is enough to show them all.
    setVisible(updated);
}

void QnEffectUnit::update(float dt, bool active, const Rect* clip) {
    // Done before tracking changes the position, so a step taken below shows at the next
    // placement.
    placeBatches();
    m_fElapsed += dt;
    if (m_fRunTime > 0 && m_fElapsed > m_fRunTime) {
        finish();
        // The handler may have let go of the effect, so no member may be touched after finish.
        return;
    }
    float angle = 0;
    if (m_fTrackSpeed > 0) {
        const Point way = m_tTarget - m_tPosition;
        const float left = std::sqrt(way.x * way.x + way.y * way.y);
        // Arrival begins at the track distance plus 5: with distance 0, a target 4 away ends the
        // effect. For distances of 0 or more this also keeps the divisor below from being zero.
        if (left < m_fTrackDistance + 5) {
            finish();
            return;
        }
        m_tPrevious = m_tPosition;
        if (m_nTrackRotation == 1)
            angle = std::atan2(way.y, way.x) * 180 / 3.1415927f;
        // Scales the way to the distance covered in dt: (30, 40) is 50 long, so speed 100 and dt
        // 0.1 give factor 0.2 and step (6, 8).
        const Point step = way * (m_fTrackSpeed * dt / left);
        if (m_nTrackType == 0) {
            const float length = std::sqrt(step.x * step.x + step.y * step.y);
            // A step longer than the way left lands on the target instead of passing it.
            m_tPosition = length > left ? m_tTarget : m_tPosition + step;
        } else if (m_nTrackType == 1) {
            for (QnParticleUnit* unit : m_particles)
                if (unit->getParticle())
                    unit->getParticle()->setPosition(m_tPosition + step);
        }
    }
    // An inactive effect still ages and tracks, but its units' own times stand still.
    if (!active)
        return;
    updateUnits(dt, angle, clip);
}
