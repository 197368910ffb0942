/*
 * Runs a subclass's execute() on a POSIX thread. A successful start() must be followed by join()
 * before destruction, and join() also makes the object startable again.
 */
#include "stage/base/Thread.h"

#include "stage/base/Assert.h"

#include <cerrno>
#include <ctime>

namespace stage {

Thread::Thread() = default;

Thread::~Thread() {
    // A thread object must not die while its thread runs: the body uses it.
    STAGE_ASSERT(!m_joinable, "thread object destroyed before join()");
}

bool Thread::init() {
    return true;
}

void* Thread::entry(void* self) {
    static_cast<Thread*>(self)->execute();
    return nullptr;
}

bool Thread::start() {
    if (m_joinable)
        return false;
    // Set before the thread exists, so that its body already sees isStarted() as true.
    m_started = true;
    if (pthread_create(&m_thread, nullptr, &Thread::entry, this) != 0) {
        m_started = false;
        return false;
    }
    m_joinable = true;
    return true;
}

void Thread::join() {
    if (!m_joinable)
        return;
    pthread_join(m_thread, nullptr);
    m_joinable = false;
    m_started = false;
}

void Thread::sleep(unsigned int milliseconds) {
    timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // nanosleep writes the remaining time back into ts, so an interrupted sleep goes on with what
    // is left.
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

} // namespace stage
