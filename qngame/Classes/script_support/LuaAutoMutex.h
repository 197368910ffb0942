#pragma once
// Scope guard of the script lock, re-entrant per thread: a thread that already holds
// the lock only counts the nesting, so native code called from scripts may lock again.
// The count is kept per thread in one table shared by every guarded mutex.
#include <map>
#include <pthread.h>

class LuaAutoMutex {
public:
    explicit LuaAutoMutex(pthread_mutex_t* mutex);
    ~LuaAutoMutex();

    LuaAutoMutex(const LuaAutoMutex&) = delete;
    LuaAutoMutex& operator=(const LuaAutoMutex&) = delete;

private:
    static void lazyInit();

    pthread_mutex_t* m_pMutex;

    static std::map<pthread_t, int> s_dict;
    static pthread_mutex_t s_dictMutex;
};
