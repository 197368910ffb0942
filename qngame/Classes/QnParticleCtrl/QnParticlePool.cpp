/*
 * Lends out effects by id and counts, per texture, how many are lent. A slot goes from free to in
 * use in takeEffect and back in releaseEffect, and the texture count moves by one with each step.
 * The pool keeps its own reference to an effect in both states, so lending changes only the flag
 * and the count. Refreshing and group clearing drop slots first and uncounted textures afterwards.
 * The shared checks return a cause or null; the C++ entries assert on it, while the script entries
 * log it and return a failure.
 */
#include "QnParticleCtrl/QnParticlePool.h"

#include "QnParticleCtrl/QnEffectUnit.h"
#include "QnParticleCtrl/QnParticleMgr.h"
#include "stage/base/Assert.h"
#include "stage/base/SharedInstance.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/platform/Log.h"

using namespace stage;

namespace {

const char* const kTag = "QnParticlePool";

// One batch is enough to identify the texture, because addDone puts all systems of an effect on
// the first system's texture. The result is null when the effect has no batch at all.
Texture2D* textureOf(const QnEffectUnit* unit) {
    for (ParticleBatchNode* batch : {unit->getL(), unit->getAL(), unit->getDL(), unit->getDAL()})
        if (batch)
            return batch->getTexture();
    return nullptr;
}

} // namespace

QnParticlePool* QnParticlePool::sharedPool() {
    return SharedInstance<QnParticlePool>::get();
}

void QnParticlePool::purgeSharedPool() {
    SharedInstance<QnParticlePool>::purge();
}

QnParticlePool::~QnParticlePool() {
    for (auto& entry : m_effects)
        for (SEU& slot : entry.second)
            slot.unit->release();
    for (auto& entry : m_textureRefs)
        entry.first->release();
}

bool QnParticlePool::hasEffect(int id) {
    for (const SEU& slot : m_effects[id])
        if (!slot.inUse)
            return true;
    return false;
}

void QnParticlePool::addEffect(int id, QnEffectUnit* unit) {
    if (!unit) {
        logPrint(LOG_ERROR, kTag, "addEffect %d: no effect", id);
        return;
    }
    unit->retain();
    m_effects[id].push_back(SEU{unit, false});
}

bool QnParticlePool::addCapacity(int id, int n) {
    auto it = m_effects.find(id);
    if (it == m_effects.end() || it->second.empty()) {
        logPrint(LOG_ERROR, kTag, "effect %d: nothing to copy", id);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        // back() is read anew in each round, so the second copy is made from the first copy, not
        // from the effect that was last before the call.
        QnEffectUnit* copy = it->second.back().unit->copy();
        copy->retain();
        it->second.push_back(SEU{copy, false});
    }
    return true;
}

QnParticlePool::Check QnParticlePool::takeEffect(int id, QnEffectUnit*& out) {
    out = nullptr;
    std::vector<SEU>& slots = m_effects[id];
    SEU* free = nullptr;
    for (SEU& slot : slots) {
        if (!slot.inUse) {
            free = &slot;
            break;
        }
    }
    if (!free) {
        // Having nothing to copy is not a failed check: the cause stays null, out stays null, and
        // addCapacity has already logged it.
        if (!addCapacity(id, 2))
            return nullptr;
        // Appending may have moved the slots, so the pointer is fetched again from the map. With
        // one slot in use, id grows to three: the third is handed out now and the second is found
        // free by the next call.
        free = &m_effects[id].back();
    }
    // This comes before the flag and the count are touched, so a refused effect leaves its slot
    // free and its texture uncounted.
    if (free->unit->isAttached())
        return "Particle must not be attached";
    free->inUse = true;
    addTextureRef(free->unit, 1);
    out = free->unit;
    return nullptr;
}

QnEffectUnit* QnParticlePool::getEffect(int id) {
    QnEffectUnit* unit = nullptr;
    const Check cause = takeEffect(id, unit);
    STAGE_ASSERT(!cause, cause);
    return unit;
}

QnEffectUnit* QnParticlePool::scriptGetEffect(int id) {
    QnEffectUnit* unit = nullptr;
    if (const Check cause = takeEffect(id, unit))
        logPrint(LOG_ERROR, kTag, "getEffect %d: %s", id, cause);
    return unit;
}

void QnParticlePool::releaseEffect(int id, QnEffectUnit* unit) {
    auto it = m_effects.find(id);
    SEU* held = nullptr;
    if (it != m_effects.end())
        for (SEU& slot : it->second)
            if (slot.unit == unit && slot.inUse)
                held = &slot;
    // Only an effect handed out under id comes back, and only once: its texture was
    // counted once.
    if (!held) {
        logPrint(LOG_ERROR, kTag, "releaseEffect %d: not an effect in use of that id", id);
        return;
    }
    addTextureRef(unit, -1);
    unit->stop();
    unit->detach();
    // The effect retains its layers, so clearing them keeps an idle effect in the pool from
    // holding a layer alive.
    unit->setDownLayer(nullptr);
    unit->setUpLayer(nullptr);
    // With false the effect is only marked, which leaves the manager's list unchanged; the manager
    // gives up its reference in its next update.
    QnParticleMgr::SharedParticleMgr()->removeEffectUnit(unit, false);
    held->inUse = false;
}

void QnParticlePool::addTextureRef(QnEffectUnit* unit, int delta) {
    if (!unit)
        return;
    Texture2D* texture = textureOf(unit);
    // An effect whose particle files could not be read has no batches: nothing to count.
    if (!texture) {
        logPrint(LOG_ERROR, kTag, "Particle must be have texture (%s)",
                 unit->firstFileName().c_str());
        return;
    }
    auto it = m_textureRefs.find(texture);
    if (it == m_textureRefs.end()) {
        // The texture is retained once per entry, whatever the count, so the pointer used as key
        // stays valid until dropUncountedTextures erases the entry.
        texture->retain();
        it = m_textureRefs.emplace(texture, 0).first;
    }
    it->second += delta;
}

// Erasing moves the next slot into place i, so i advances only past a slot that is kept. The
// pool's reference is released last, which keeps the unit alive while the manager looks it up and
// drops its own. Ids without slots are erased too, including the empty entries that hasEffect and
// takeEffect leave behind.
template <typename Drop> void QnParticlePool::dropSlots(Drop drop) {
    QnParticleMgr* manager = QnParticleMgr::SharedParticleMgr();
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        std::vector<SEU>& slots = it->second;
        for (size_t i = 0; i < slots.size();) {
            if (drop(slots[i])) {
                QnEffectUnit* unit = slots[i].unit;
                slots.erase(slots.begin() + static_cast<long>(i));
                manager->removeEffectUnit(unit, true);
                unit->release();
            } else {
                ++i;
            }
        }
        it = slots.empty() ? m_effects.erase(it) : std::next(it);
    }
}

void QnParticlePool::dropUncountedTextures() {
    for (auto it = m_textureRefs.begin(); it != m_textureRefs.end();) {
        if (it->second != 0) {
            ++it;
            continue;
        }
        // The entry's reference is given up only after the cache call, so the texture is still
        // alive when it is passed on.
        TextureCache::sharedTextureCache()->removeTexture(it->first);
        it->first->release();
        it = m_textureRefs.erase(it);
    }
}

QnParticlePool::Check QnParticlePool::refreshChecked(int mode) {
    // This must run before the loop: it erases empty ids, without which front() would be called on
    // an empty vector, and it leaves only effects in use, so an id that remains means something is
    // still out.
    dropSlots([](const SEU& slot) { return !slot.inUse; });
    for (const auto& entry : m_effects) {
        const QnEffectUnit* first = entry.second.front().unit;
        // A failing mode returns before the textures are looked at, but the free effects are
        // already gone by then. A mode other than 1, 2 or 3 checks nothing and just drops.
        if (mode == 1)
            return "Particle must be release";
        if (mode == 2 && first->isUiParticle()) {
            logPrint(LOG_ERROR, kTag, "UI Particle %s must be release",
                     first->firstFileName().c_str());
            return "UI Particle must be release";
        }
        if (mode == 3 && !first->isUiParticle()) {
            logPrint(LOG_ERROR, kTag, "Scene Particle %s must be release",
                     first->firstFileName().c_str());
            return "Scene Particle must be release";
        }
    }
    dropUncountedTextures();
    return nullptr;
}

void QnParticlePool::refresh(int mode) {
    const Check cause = refreshChecked(mode);
    STAGE_ASSERT(!cause, cause);
}

bool QnParticlePool::scriptRefresh(int mode) {
    const Check cause = refreshChecked(mode);
    if (cause)
        logPrint(LOG_ERROR, kTag, "refresh %d: %s", mode, cause);
    return !cause;
}

QnParticlePool::Check QnParticlePool::clearGroupChecked(const std::string& name) {
    // All ids are checked before anything is dropped, so a refused clearing changes nothing.
    // Effects in use that belong to other groups survive a successful one.
    for (const auto& entry : m_effects)
        for (const SEU& slot : entry.second)
            if (slot.inUse && slot.unit->getGroup() == name)
                return "this group of particles must be release";
    dropSlots([&](const SEU& slot) { return !slot.inUse || slot.unit->getGroup() == name; });
    dropUncountedTextures();
    return nullptr;
}

void QnParticlePool::clearGroup(const char* name) {
    const Check cause = clearGroupChecked(name ? name : "");
    STAGE_ASSERT(!cause, cause);
}

bool QnParticlePool::scriptClearGroup(const char* name) {
    const Check cause = clearGroupChecked(name ? name : "");
    if (cause)
        logPrint(LOG_ERROR, kTag, "clearGroup %s: %s", name ? name : "", cause);
    return !cause;
}

void QnParticlePool::releaseAll() {
    // The manager's list is emptied whole, including effects the pool does not hold. Slots in use
    // are released without a check.
    QnParticleMgr::SharedParticleMgr()->removeAll();
    for (auto& entry : m_effects)
        for (SEU& slot : entry.second)
            slot.unit->release();
    m_effects.clear();
}

int QnParticlePool::getTextureRefs(Texture2D* texture) const {
    auto it = m_textureRefs.find(texture);
    return it == m_textureRefs.end() ? 0 : it->second;
}

int QnParticlePool::slotCount(int id) const {
    auto it = m_effects.find(id);
    return it == m_effects.end() ? 0 : static_cast<int>(it->second.size());
}
