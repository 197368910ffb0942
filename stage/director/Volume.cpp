/*
 * Tells listeners when a reported volume falls below their limit, once per fall. While setVolume()
 * walks the entries, removals only mark them, and the outermost round erases them at its end.
 * Script listeners are ordinary limit listeners also kept in a dictionary by id, so they can be
 * removed by number.
 */
#include "stage/director/Volume.h"

#include "stage/base/Assert.h"
#include "stage/base/Dictionary.h"
#include "stage/base/Selector.h"
#include "stage/director/VolumeScript.h"

#include <algorithm>

namespace stage {

Volume* Volume::create() {
    Volume* volume = new Volume();
    volume->autorelease();
    return volume;
}

Volume::Volume() : m_pScriptListeners(new Dictionary()) {}

Volume::~Volume() {
    for (VolumeEntry& entry : m_entries)
        entry.target->release();
    m_pScriptListeners->release();
}

std::vector<VolumeEntry>::iterator Volume::findLive(const Ref* target) {
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const VolumeEntry& e) { return e.target == target && !e.removed; });
}

void Volume::addLimitListener(Ref* target, SEL_VolumeHandler callback, int limit) {
    STAGE_ASSERT(target && callback, "Argument must be non-nil");
    if (findLive(target) != m_entries.end())
        return;
    m_entries.push_back(VolumeEntry{limit, retained(target), callback, false, false});
}

void Volume::removeLimitListener(Ref* target) {
    auto it = findLive(target);
    if (it == m_entries.end())
        return;
    // The mark keeps the indexes of a running round valid and the target retained while its own
    // callback may still be running.
    it->removed = true;
    if (!m_nIterating)
        purgeRemoved();
}

void Volume::purgeRemoved() {
    std::vector<Ref*> released;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const VolumeEntry& e) {
                                       if (e.removed)
                                           released.push_back(e.target);
                                       return e.removed;
                                   }),
                    m_entries.end());
    // Released after the erase, because a last release may run a destructor that calls back into
    // this object.
    for (Ref* target : released)
        target->release();
}

void Volume::setVolume(int volume) {
    m_nVolume = volume;
    ++m_nIterating;
    // By index: a callback may append listeners (they join from the next round on).
    size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        VolumeEntry& entry = m_entries[i];
        if (entry.removed)
            continue;
        // With limit 10, a 9 fires, a 5 is silent, a 10 changes nothing, an 11 rearms and the next
        // 9 fires again.
        if (!entry.fired && volume < entry.limit) {
            // Set before the call: a nested setVolume() with another low value then does not
            // refire this entry, and a callback that adds listeners may move the vector, after
            // which entry must not be touched.
            entry.fired = true;
            callSelector(entry.target, entry.callback, volume);
        } else if (volume > entry.limit) {
            entry.fired = false;
        }
    }
    if (--m_nIterating == 0)
        purgeRemoved();
}

unsigned int Volume::addScriptListener(int handler, int limit) {
    VolumeScript* listener = new VolumeScript(handler);
    addLimitListener(listener, volume_selector(VolumeScript::limitExceed), limit);
    unsigned int id = listener->getID();
    m_pScriptListeners->setObject(listener, static_cast<intptr_t>(id));
    // Drops the creation reference; the one taken by addLimitListener() keeps the listener alive.
    listener->release();
    return id;
}

void Volume::removeScriptListener(unsigned int id) {
    Ref* listener = m_pScriptListeners->objectForKey(static_cast<intptr_t>(id));
    if (!listener)
        return;
    removeLimitListener(listener);
    m_pScriptListeners->removeObjectForKey(static_cast<intptr_t>(id));
}

} // namespace stage
