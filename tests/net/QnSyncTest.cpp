// Events and mutexes of QnSync.
#include "QnThread/QnSync.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Records what the event reported to its callbacks.
class RecordingExec : public QnSync::QnIExec {
public:
    void exec() override { ++execs; }
    void execCond(bool waiting) override { lastWaiting = waiting ? 1 : 0; }
    std::atomic<int> execs{0};
    std::atomic<int> lastWaiting{-1};
};

struct Released {
    void operator()(QnSync::QnISync* sync) const { sync->release(); }
};

TEST(QnEventPthread, SetWithNobodyWaitingIsForgottenAndReportsNoWaiter) {
    std::unique_ptr<QnSync::QnIEvent, Released> event(QnSync::qnQueryEvent());
    RecordingExec setter;
    event->SetEvent(&setter);
    EXPECT_EQ(setter.lastWaiting, 0);

    RecordingExec waiter;
    std::atomic<bool> woke{false};
    std::thread thread([&] {
        event->WaitEvent(&waiter);
        woke = true;
    });
    // The early set must not end this wait: only a set that finds the waiter does.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(woke);
    do {
        event->SetEvent(&setter);
    } while (setter.lastWaiting != 1);
    thread.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(waiter.execs, 1);
}

TEST(QnEventPthread, NullExecsStillWaitAndWake) {
    std::unique_ptr<QnSync::QnIEvent, Released> event(QnSync::qnQueryEvent());
    // A waiter without an exec is woken by a set that finds it.
    RecordingExec probe;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        event->WaitEvent(nullptr);
        woke = true;
    });
    do {
        event->SetEvent(&probe);
    } while (probe.lastWaiting != 1);
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(probe.execs, 0);

    // A set without an exec wakes a waiter, whose exec then runs once.
    RecordingExec waiting;
    woke = false;
    std::thread second([&] {
        event->WaitEvent(&waiting);
        woke = true;
    });
    while (!woke)
        event->SetEvent(nullptr);
    second.join();
    EXPECT_EQ(waiting.execs, 1);
    EXPECT_EQ(waiting.lastWaiting, -1);
}

TEST(QnMutexPthread, SerialisesIncrements) {
    std::unique_ptr<QnSync::QnIMutex, Released> mutex(QnSync::qnQueryMutex());
    long counter = 0;
    constexpr int kPerThread = 20000;
    auto work = [&] {
        for (int i = 0; i < kPerThread; ++i) {
            mutex->Lock();
            ++counter;
            mutex->Unlock();
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(counter, 3L * kPerThread);
}

} // namespace
