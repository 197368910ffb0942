/*
 * Delays releases: a pool lists objects whose reference it has taken over and releases them when
 * cleared. The manager stacks pools and sends new objects to the innermost one. Each entry is
 * matched by one count in the object's m_uAutoReleaseCount, so both change together.
 */
#include "stage/base/AutoreleasePool.h"

#include "stage/base/Assert.h"
#include "stage/base/Ref.h"
#include "stage/base/SharedInstance.h"

#include <algorithm>

namespace stage {

// Does not retain: the entry stands for a reference already held. An object added twice is
// released twice by clear().
void AutoreleasePool::addObject(Ref* object) {
    m_objects.push_back(object);
    ++object->m_uAutoReleaseCount;
}

// Drops the object's entries without releasing it, so their references are not given up here.
void AutoreleasePool::removeObject(Ref* object) {
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if (*it == object && object->m_uAutoReleaseCount > 0) {
            --object->m_uAutoReleaseCount;
            it = m_objects.erase(it);
        } else {
            ++it;
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void AutoreleasePool::clear() {
    // Objects released here may autorelease others: those land in a fresh list.
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects) {
        // Counted down before the release, which may delete the object.
        --object->m_uAutoReleaseCount;
        object->release();
    }
}

PoolManager* PoolManager::sharedPoolManager() {
    return SharedInstance<PoolManager>::get();
}

void PoolManager::purgePoolManager() {
    SharedInstance<PoolManager>::purge();
}

PoolManager::PoolManager() {
    // The base pool is made here and pop() refuses to remove it, so getCurrentPool() has one to
    // return.
    push();
}

PoolManager::~PoolManager() {
    // Deleting a pool does not release its objects, so they are cleared first, while the stack
    // still exists.
    finalize();
    for (AutoreleasePool* pool : m_pools)
        delete pool;
}

void PoolManager::push() {
    m_pools.push_back(new AutoreleasePool());
}

void PoolManager::pop() {
    STAGE_ASSERT(m_pools.size() > 1, "the base autorelease pool cannot be popped");
    AutoreleasePool* pool = m_pools.back();
    pool->clear();
    m_pools.pop_back();
    delete pool;
}

void PoolManager::finalize() {
    for (auto it = m_pools.rbegin(); it != m_pools.rend(); ++it)
        (*it)->clear();
}

void PoolManager::drain() {
    getCurrentPool()->clear();
}

AutoreleasePool* PoolManager::getCurrentPool() {
    return m_pools.back();
}

void PoolManager::addObject(Ref* object) {
    getCurrentPool()->addObject(object);
}

void PoolManager::removeObject(Ref* object) {
    // Goes through every pool, because the object may have been added while another one was
    // innermost.
    for (AutoreleasePool* pool : m_pools)
        pool->removeObject(object);
}

} // namespace stage
