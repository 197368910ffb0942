#include "script_support/LuaAutoMutex.h"

#include "stage/base/Assert.h"
#include "stage/base/Clock.h"

namespace {
// The calling thread's nesting count, and whether it ever constructed a guard. Only the
// thread itself reads or writes them, so no lock guards the bookkeeping.
thread_local int t_count = 0;
thread_local bool t_known = false;

// True when the thread already holds the guarded mutex (the count goes up either way).
bool enter() {
    t_known = true;
    return t_count++ > 0;
}
} // namespace

LuaAutoMutex::LuaAutoMutex(pthread_mutex_t* mutex) : m_pMutex(mutex) {
    if (!enter())
        pthread_mutex_lock(m_pMutex);
}

LuaAutoMutex::LuaAutoMutex(pthread_mutex_t* mutex, stage::Clock* clock, int64_t& waitedMillis)
    : m_pMutex(mutex) {
    waitedMillis = 0;
    if (enter() || pthread_mutex_trylock(m_pMutex) == 0)
        return;
    // Only a lock that another thread holds is worth timing.
    const int64_t before = clock->nowMillis();
    pthread_mutex_lock(m_pMutex);
    waitedMillis = clock->nowMillis() - before;
}

LuaAutoMutex::~LuaAutoMutex() {
    STAGE_ASSERT(t_known, "unlock happened before lock!");
    const int count = --t_count;
    STAGE_ASSERT(count >= 0, "unlock more times!");
    if (count == 0)
        pthread_mutex_unlock(m_pMutex);
}
