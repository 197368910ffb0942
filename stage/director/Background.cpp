/*
 * Runs the director's logic on a second thread until told to stop. start() and end() change the
 * running state under the mutex, while the loop reads its stop flag, interval and clock from
 * atomics and does not take that mutex. This lets end() hold the mutex while it waits for the loop
 * to leave.
 */
#include "stage/director/Background.h"

#include "stage/base/SaturatedCast.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"

#include <atomic>
#include <mutex>

namespace stage {

struct Background::Private {
    std::atomic<double> interval{0};
    bool running = false;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::atomic<Clock*> clock{Clock::system()};
};

Background* Background::sharedBackground() {
    static Background* s_background = new Background();
    return s_background;
}

Background::Background() : m_private(new Private()) {}

Background::~Background() {
    // Must happen before the base destructor, which asserts that the thread has been joined.
    end();
}

void Background::setInterval(double seconds) {
    m_private->interval = seconds;
}

void Background::setClock(Clock* clock) {
    m_private->clock = clock ? clock : Clock::system();
}

bool Background::start() {
    std::lock_guard<std::mutex> lock(m_private->mutex);
    if (m_private->running)
        return false;
    m_private->running = true;
    // Cleared before the thread starts, or a restarted loop would leave at once on the stop of the
    // previous run.
    m_private->stop = false;
    if (!Thread::start()) {
        m_private->running = false;
        return false;
    }
    return true;
}

void Background::end() {
    std::lock_guard<std::mutex> lock(m_private->mutex);
    if (!m_private->running)
        return;
    m_private->stop = true;
    join();
    m_private->running = false;
}

bool Background::isRunning() {
    std::lock_guard<std::mutex> lock(m_private->mutex);
    return m_private->running;
}

void Background::execute() {
    log("background thread start to be executed!");
    // Read once: a clock set later applies from the next start.
    Clock* clock = m_private->clock;
    int64_t last = clock->nowMicros();
    while (!m_private->stop) {
        int64_t now = clock->nowMicros();
        Director::sharedDirector()->mainLoopOffline();
        // With an interval of 0.1 s, a step that finds 0 elapsed sleeps 200 ms; the next one finds
        // about 0.2 s and does not sleep.
        double elapsed = static_cast<double>(now - last) / 1000000.0;
        double interval = m_private->interval;
        // Twice the remainder: the step after a sleep finds its interval used up and
        // runs at once, so two steps share each sleep.
        if (interval > elapsed)
            clock->sleepMillis(saturatedInteger<unsigned int>(2 * (interval - elapsed) * 1000));
        last = now;
        log("background is alive!");
    }
    log("background thread is finished!");
}

} // namespace stage
