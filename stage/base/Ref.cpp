/*
 * Implements the lifetime of reference-counted objects: construction takes an id, retain() and
 * release() move the count, and the release that reaches 0 deletes the object, whose destructor
 * reports its script record.
 */
#include "stage/base/Ref.h"

#include "stage/base/Assert.h"
#include "stage/base/AutoreleasePool.h"

#include <atomic>

namespace stage {
namespace {
std::atomic<unsigned int> g_nextID{1};
std::atomic<Ref::ScriptRecordDropper> g_dropScriptRecord{nullptr};
} // namespace

void Ref::setScriptRecordDropper(ScriptRecordDropper drop) {
    g_dropScriptRecord.store(drop);
}

// Relaxed order is enough: ids need to be distinct, not ordered between threads.
Ref::Ref() : m_uID(g_nextID.fetch_add(1, std::memory_order_relaxed)) {}

Ref::~Ref() {
    if (m_nLuaID) {
        if (ScriptRecordDropper drop = g_dropScriptRecord.load())
            drop(m_nLuaID);
    }
}

void Ref::retain() {
    STAGE_ASSERT(m_uReference > 0, "reference count should greater than 0");
    ++m_uReference;
}

void Ref::release() {
    STAGE_ASSERT(m_uReference > 0, "reference count should greater than 0");
    if (--m_uReference == 0)
        delete this;
}

Ref* Ref::autorelease() {
    PoolManager::sharedPoolManager()->addObject(this);
    return this;
}

} // namespace stage
