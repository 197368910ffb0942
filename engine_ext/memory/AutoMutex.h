#pragma once
// Scope lock of the allocators: locks on construction when enabled, unlocks on
// destruction when enabled, so a single-threaded allocator pays nothing.
#include <mutex>

namespace stage {

class AutoMutex {
public:
    AutoMutex(bool enabled, std::mutex* mutex) : m_enabled(enabled), m_mutex(mutex) {
        if (m_enabled)
            m_mutex->lock();
    }
    ~AutoMutex() {
        if (m_enabled)
            m_mutex->unlock();
    }
    AutoMutex(const AutoMutex&) = delete;
    AutoMutex& operator=(const AutoMutex&) = delete;

private:
    bool m_enabled;
    std::mutex* m_mutex;
};

} // namespace stage
