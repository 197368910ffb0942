#pragma once
// The engine's thread object. A subclass overrides execute(); start() runs it on a new
// thread (on Android through the application's Java thread helper, here on POSIX
// threads). join() waits for the end of execute().
#include <atomic>
#include <pthread.h>

namespace stage {

class Thread {
public:
    Thread();
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Prepares the object; false when it cannot be used.
    virtual bool init();
    // The thread body.
    virtual void execute() = 0;
    // Starts the thread; false if it is already running or cannot be created.
    virtual bool start();
    // Waits for the thread to end; returns at once when it was never started.
    virtual void join();
    bool isStarted() const { return m_started.load(); }

    static void sleep(unsigned int milliseconds);

private:
    static void* entry(void* self);
    pthread_t m_thread{};
    std::atomic<bool> m_started{false};
    bool m_joinable = false;
};

} // namespace stage
