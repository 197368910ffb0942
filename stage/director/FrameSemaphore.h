#pragma once
// Counting semaphore posted by the director once after each frame's logic step. A
// waiter marks itself ready before waiting, so posts made while nobody waits are not
// piled up: one wait consumes the next post after ready().
#include "stage/base/Ref.h"

#include <condition_variable>
#include <mutex>

namespace stage {

class FrameSemaphore : public Ref {
public:
    // Declares that the caller is about to wait: earlier posts are dropped.
    void ready();
    void post();
    void wait();
    // Waits at most the given time; false on time-out.
    bool waitFor(unsigned int milliseconds);
    unsigned int getPostCount() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    unsigned int m_count = 0;
    unsigned int m_posts = 0;
};

} // namespace stage
