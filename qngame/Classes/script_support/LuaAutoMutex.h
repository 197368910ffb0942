#pragma once
// Scope guard of the script lock, re-entrant per thread: a thread that already holds
// the lock only counts the nesting, so native code called from scripts may lock again.
// The count is kept per thread and shared by every guarded mutex.
#include <cstdint>
#include <pthread.h>

namespace stage {
class Clock;
}

class LuaAutoMutex {
public:
    explicit LuaAutoMutex(pthread_mutex_t* mutex);
    // The same, also reporting in `waitedMillis` how long the lock was held by another
    // thread when this guard had to wait for it, read from `clock`; 0 when it was free.
    LuaAutoMutex(pthread_mutex_t* mutex, stage::Clock* clock, int64_t& waitedMillis);
    ~LuaAutoMutex();

    LuaAutoMutex(const LuaAutoMutex&) = delete;
    LuaAutoMutex& operator=(const LuaAutoMutex&) = delete;

private:
    pthread_mutex_t* m_pMutex;
};
