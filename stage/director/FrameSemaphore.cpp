/*
 * Counts posts under a mutex; wait() and waitFor() take one off the count, while ready() clears it
 * but leaves the running total m_posts alone.
 */
#include "stage/director/FrameSemaphore.h"

#include <chrono>

namespace stage {

void FrameSemaphore::ready() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_count = 0;
}

void FrameSemaphore::post() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        ++m_posts;
    }
    // Wakes all waiters, but each rechecks the count under the lock, so one post lets only one
    // through.
    m_cond.notify_all();
}

void FrameSemaphore::wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [this] { return m_count > 0; });
    --m_count;
}

bool FrameSemaphore::waitFor(unsigned int milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_cond.wait_for(lock, std::chrono::milliseconds(milliseconds),
                         [this] { return m_count > 0; }))
        return false;
    --m_count;
    return true;
}

unsigned int FrameSemaphore::getPostCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posts;
}

} // namespace stage
