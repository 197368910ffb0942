// The re-entrant script lock across threads.
#include "script_support/LuaAutoMutex.h"
#include "stage/base/Clock.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

// Whether another thread could take the mutex right now.
bool freeForOthers(pthread_mutex_t* mutex) {
    // Written on the probing thread and read after the join, which orders the two, so the plain
    // bool needs no lock of its own.
    bool taken = false;
    std::thread([&] {
        // A successful try is undone by the same thread at once, so the probe leaves the mutex as
        // it found it.
        taken = pthread_mutex_trylock(mutex) == 0;
        if (taken)
            pthread_mutex_unlock(mutex);
    }).join();
    return taken;
}

class ScriptLockTest : public ::testing::Test {
protected:
    // The default kind of mutex does not count nested locks, so a second real lock by the holder
    // would hang; nesting has to be handled by the guard.
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
};

TEST_F(ScriptLockTest, NestedGuardsLockOnceAndUnlockWithTheOuterGuard) {
    {
        LuaAutoMutex outer(&mutex);
        EXPECT_FALSE(freeForOthers(&mutex));
        {
            LuaAutoMutex inner(&mutex);
            EXPECT_FALSE(freeForOthers(&mutex));
        }
        // The inner guard is gone here, and its end must not have released what the outer one
        // still holds.
        EXPECT_FALSE(freeForOthers(&mutex));
    }
    EXPECT_TRUE(freeForOthers(&mutex));
}

TEST_F(ScriptLockTest, OtherThreadsWaitForTheHolder) {
    int counter = 0;
    std::thread workers[4];
    {
        // Taken before the workers start, so none of them can reach the counter until this scope
        // ends. The joins come after the scope, since joining while holding the lock would wait
        // forever.
        LuaAutoMutex hold(&mutex);
        for (std::thread& t : workers)
            t = std::thread([&] {
                for (int i = 0; i < 1000; ++i) {
                    LuaAutoMutex outer(&mutex);
                    LuaAutoMutex inner(&mutex);
                    ++counter;
                }
            });
        // An increment that slipped past the lock earlier would be overwritten here, and the final
        // sum would miss -996000.
        counter = -1000000;
    }
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(4000 - 1000000, counter);
    EXPECT_TRUE(freeForOthers(&mutex));
}

// Each reading moves 5 ms on and is announced, so a holder can wait until a waiting
// guard has started its timing.
class TickingClock : public stage::Clock {
public:
    int64_t nowMicros() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_readings;
        m_cond.notify_all();
        return m_now += 5000;
    }
    void sleepMillis(unsigned int) override {}
    void waitForReading() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate also covers a reading made before the wait began, so that notification
        // cannot be lost.
        m_cond.wait(lock, [&] { return m_readings > 0; });
    }
    int readings() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_readings;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    int64_t m_now = 0;
    int m_readings = 0;
};

TEST_F(ScriptLockTest, TimedGuardReportsOnlyAWaitForAnotherHolder) {
    TickingClock clock;
    // Starts at -1 so that the 0 expected below proves the guard wrote the result.
    int64_t waited = -1;
    {
        LuaAutoMutex free(&mutex, &clock, waited);
        EXPECT_EQ(0, waited);
        int64_t nested = -1;
        LuaAutoMutex again(&mutex, &clock, nested);
        EXPECT_EQ(0, nested);
    }
    EXPECT_EQ(0, clock.readings()) << "a free lock is not timed";

    std::mutex heldMutex;
    std::condition_variable heldCond;
    bool held = false;
    // The holder lets go once the waiting guard has read the clock.
    std::thread holder([&] {
        pthread_mutex_lock(&mutex);
        {
            std::lock_guard<std::mutex> lock(heldMutex);
            held = true;
        }
        heldCond.notify_all();
        clock.waitForReading();
        pthread_mutex_unlock(&mutex);
    });
    {
        // Without this handshake the guard could find the mutex free and take it untimed.
        std::unique_lock<std::mutex> lock(heldMutex);
        heldCond.wait(lock, [&] { return held; });
    }
    { LuaAutoMutex waiting(&mutex, &clock, waited); }
    holder.join();
    // The two readings are 5000 and 10000 microseconds, and their difference is reported as 5 ms.
    EXPECT_EQ(5, waited);
    EXPECT_EQ(2, clock.readings());
    EXPECT_TRUE(freeForOthers(&mutex));
}

using ScriptLockDeathTest = ScriptLockTest;

TEST_F(ScriptLockDeathTest, UnbalancedUnlocksStop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A guard destroyed on a thread that never locked.
    EXPECT_DEATH(
        {
            auto* guard = new LuaAutoMutex(&mutex);
            std::thread([guard] { delete guard; }).join();
        },
        "cause:unlock happened before lock!");
    // A guard destroyed on a thread whose own guards are all gone.
    EXPECT_DEATH(
        {
            auto* guard = new LuaAutoMutex(&mutex);
            std::thread([guard] {
                // Locking and unlocking a different mutex first gives this thread a lock history,
                // which sets this case apart from the one above.
                pthread_mutex_t other = PTHREAD_MUTEX_INITIALIZER;
                { LuaAutoMutex own(&other); }
                delete guard;
            }).join();
        },
        "cause:unlock more times!");
}

} // namespace
