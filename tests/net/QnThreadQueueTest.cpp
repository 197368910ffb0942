// The record queue: order, the one blocking consumer, breaks.
#include "QnThread/QnThreadQueue.h"
#include "QnThread/QnThreadDict.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using QnNsThread::QnThreadDict;
using QnNsThread::QnThreadQueue;

namespace {

// The caller gets the one reference to the new record and has to pass it to the queue or release
// it.
QnThreadDict* record(int id) {
    QnThreadDict* dict = QnThreadDict::dictQuest();
    dict->input("id", id);
    return dict;
}

// The id of a record, which is then released; -1 for none.
int take(QnThreadDict* dict) {
    // A null record gives -1, which no test uses as an id, so a missing record shows up as a wrong
    // id and not as a crash.
    if (!dict)
        return -1;
    int id = -1;
    dict->visit("id", id);
    dict->release();
    return id;
}

// Returns once a consumer is blocked in waitMessage, so that the next post or break surely meets a
// waiter. Without it the producer could win the race and the test would exercise the pending case
// instead.
void waitUntilWaiting(const QnThreadQueue& queue) {
    while (!queue.hasWaiter())
        std::this_thread::yield();
}

TEST(QnThreadQueue, NonBlockingOperationsKeepOrder) {
    QnThreadQueue queue;
    QnThreadDict* sentinel = record(99);
    // Starting from a non-null pointer proves that a failed getMessage clears its output itself.
    QnThreadDict* out = sentinel;
    EXPECT_FALSE(queue.getMessage(out));
    sentinel->release();
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(queue.peekMessage(out));
    queue.postMessage(record(1));
    // With nobody waiting, this break must not stay pending: the waitMessage further down would
    // otherwise return false although record 2 is queued.
    queue.postMessageAndBreak(record(2));
    EXPECT_TRUE(queue.peekMessage(out));
    // The clone gives take() something of its own to release, and the queue keeps its hold on
    // record 1.
    EXPECT_EQ(take(out->clone()), 1); // peek leaves it queued
    EXPECT_TRUE(queue.getMessage(out));
    EXPECT_EQ(take(out), 1);
    EXPECT_TRUE(queue.waitMessage(out)); // a queued record: no wait
    EXPECT_EQ(take(out), 2);
}

TEST(QnThreadQueue, OnlyPostAndBreakWakesAWaitingConsumer) {
    QnThreadQueue queue;
    std::atomic<int> got{0};
    std::thread consumer([&] {
        QnThreadDict* out = nullptr;
        if (queue.waitMessage(out))
            got = take(out);
    });
    waitUntilWaiting(queue);
    queue.postMessage(record(1));
    // Gives a consumer that was woken by mistake the time to show itself. A correct queue passes
    // however short the sleep is.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(queue.hasWaiter());
    EXPECT_EQ(got, 0);
    queue.postMessageAndBreak(record(2));
    consumer.join();
    EXPECT_EQ(got, 1); // the front record
    QnThreadDict* out = nullptr;
    EXPECT_TRUE(queue.getMessage(out));
    EXPECT_EQ(take(out), 2);
}

TEST(QnThreadQueue, BreakEndsAWaitWithoutARecord) {
    QnThreadQueue queue;
    // -2 means that the wait never returned, 1 that it gave a record, 0 that it gave none and
    // cleared the pointer, -1 that it gave none and left the pointer alone.
    std::atomic<int> result{-2};
    std::thread consumer([&] {
        QnThreadDict* sentinel = record(5);
        QnThreadDict* out = sentinel;
        result = queue.waitMessage(out) ? 1 : (out == nullptr ? 0 : -1);
        sentinel->release();
    });
    waitUntilWaiting(queue);
    queue.breakSingle();
    consumer.join();
    EXPECT_EQ(result, 0);
}

TEST(QnThreadQueue, APendingBreakEndsTheNextWaitAndLeavesRecordsQueued) {
    QnThreadQueue queue;
    queue.breakSingle();
    queue.postMessage(record(3));
    QnThreadDict* out = nullptr;
    // The remembered break wins over the queued record, which stays for the next wait.
    EXPECT_FALSE(queue.waitMessage(out));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(queue.waitMessage(out)); // the break was used up
    EXPECT_EQ(take(out), 3);
}

TEST(QnThreadQueue, CleanDropsRecordsAndAPendingBreak) {
    QnThreadQueue queue;
    queue.postMessage(record(1));
    queue.breakSingle();
    queue.cleanMessage();
    QnThreadDict* out = nullptr;
    EXPECT_FALSE(queue.getMessage(out));
    queue.postMessage(record(2));
    // A break that survived cleanMessage would make this wait return false with record 2 still
    // queued.
    EXPECT_TRUE(queue.waitMessage(out));
    EXPECT_EQ(take(out), 2);
}

TEST(QnThreadQueue, ManyProducersOneConsumerLoseNothing) {
    QnThreadQueue queue;
    constexpr int kProducers = 4;
    constexpr int kEach = 5000;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kEach; ++i)
                queue.postMessageAndBreak(record(p * kEach + i));
        });
    }
    // The next number expected from each producer. Ids carry both parts: 12345 is number 2345 of
    // producer 2. Order is promised within one producer, not between them.
    std::vector<int> next(kProducers, 0);
    // A lost record shows as a gap in its producer's numbers or, if it was that producer's last,
    // as a wait that does not end.
    for (int n = 0; n < kProducers * kEach; ++n) {
        QnThreadDict* out = nullptr;
        ASSERT_TRUE(queue.waitMessage(out));
        const int id = take(out);
        const int producer = id / kEach;
        ASSERT_EQ(id % kEach, next[producer]) << "out of order from producer " << producer;
        ++next[producer];
    }
    for (std::thread& producer : producers)
        producer.join();
}

TEST(QnThreadQueueDeathTest, ASecondConsumerStops) {
    // This style runs the death test in a freshly started process, which matters because the
    // statement starts a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            QnThreadQueue queue;
            std::thread first([&] {
                QnThreadDict* out = nullptr;
                queue.waitMessage(out);
            });
            waitUntilWaiting(queue);
            QnThreadDict* out = nullptr;
            queue.waitMessage(out);
        },
        "!m_pData->m_waitFlag");
}

} // namespace
