// The re-entrant script lock across threads.
#include "script_support/LuaAutoMutex.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

namespace {

// Whether another thread could take the mutex right now.
bool freeForOthers(pthread_mutex_t* mutex) {
    bool taken = false;
    std::thread([&] {
        taken = pthread_mutex_trylock(mutex) == 0;
        if (taken)
            pthread_mutex_unlock(mutex);
    }).join();
    return taken;
}

class ScriptLockTest : public ::testing::Test {
protected:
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
        EXPECT_FALSE(freeForOthers(&mutex));
    }
    EXPECT_TRUE(freeForOthers(&mutex));
}

TEST_F(ScriptLockTest, OtherThreadsWaitForTheHolder) {
    int counter = 0;
    std::thread workers[4];
    {
        LuaAutoMutex hold(&mutex);
        for (std::thread& t : workers)
            t = std::thread([&] {
                for (int i = 0; i < 1000; ++i) {
                    LuaAutoMutex outer(&mutex);
                    LuaAutoMutex inner(&mutex);
                    ++counter;
                }
            });
        counter = -1000000;
    }
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(4000 - 1000000, counter);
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
                pthread_mutex_t other = PTHREAD_MUTEX_INITIALIZER;
                { LuaAutoMutex own(&other); }
                delete guard;
            }).join();
        },
        "cause:unlock more times!");
}

} // namespace
