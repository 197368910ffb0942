#include "script_support/LuaAutoMutex.h"

#include "stage/base/Assert.h"

#include <mutex>

std::map<pthread_t, int> LuaAutoMutex::s_dict;
pthread_mutex_t LuaAutoMutex::s_dictMutex;

void LuaAutoMutex::lazyInit() {
    // Guards may be constructed first on several threads at once.
    static std::once_flag once;
    std::call_once(once, [] { pthread_mutex_init(&s_dictMutex, nullptr); });
}

LuaAutoMutex::LuaAutoMutex(pthread_mutex_t* mutex) : m_pMutex(mutex) {
    lazyInit();
    pthread_mutex_lock(&s_dictMutex);
    int& count = s_dict[pthread_self()];
    if (count > 0) {
        ++count;
    } else {
        ++count;
        // The bookkeeping mutex is never held while waiting for the guarded one.
        pthread_mutex_unlock(&s_dictMutex);
        pthread_mutex_lock(m_pMutex);
        pthread_mutex_lock(&s_dictMutex);
    }
    pthread_mutex_unlock(&s_dictMutex);
}

LuaAutoMutex::~LuaAutoMutex() {
    pthread_mutex_lock(&s_dictMutex);
    auto it = s_dict.find(pthread_self());
    STAGE_ASSERT(it != s_dict.end(), "unlock happened before lock!");
    int count = --it->second;
    STAGE_ASSERT(count >= 0, "unlock more times!");
    if (count == 0)
        pthread_mutex_unlock(m_pMutex);
    pthread_mutex_unlock(&s_dictMutex);
}
