// The thread framework on a real script engine: "QnThreadCreate", worker bodies, runs on
// new threads, the commands' argument checks.
#include "LogRecorder.h"
#include "MainThread.h"
#include "MessageRecorder.h"
#include "QnThread/QnNsThread.h"
#include "QnThread/QnThread.h"
#include "QnThread/QnThreadDict.h"
#include "QnThread/QnThreadPlat.h"
#include "QnThread/QnThreadRun.h"
#include "ScriptedNet.h"

#include <atomic>
#include <gtest/gtest.h>

using namespace QnNsThread;

namespace {

std::atomic<int> s_bodiesRun{0};
std::atomic<int> s_instancesDeleted{0};

// A body that only counts and ends.
class QuickBody : public IQnThreadInst {
public:
    void QnThreadRun(IQnThreadNotify* notify) override {
        (void)notify;
        ++s_bodiesRun;
    }
    ~QuickBody() override { ++s_instancesDeleted; }
};

// A body that hands records with the given "msg" values to the main thread.
class PostingBody : public IQnThreadInst {
public:
    explicit PostingBody(std::vector<int> values) : m_values(std::move(values)) {}
    void QnThreadRun(IQnThreadNotify* notify) override {
        for (int value : m_values) {
            QnThreadDict* dict = QnThreadDict::dictQuest();
            dict->input("msg", value);
            notify->QnThreadNotify(dict);
        }
    }

private:
    std::vector<int> m_values;
};

class CountingRun : public QnIRun {
public:
    explicit CountingRun(std::atomic<int>& runs, std::atomic<int>& releases)
        : m_runs(runs), m_releases(releases) {}
    void run() override { ++m_runs; }
    void release() override {
        ++m_releases;
        delete this;
    }

private:
    std::atomic<int>& m_runs;
    std::atomic<int>& m_releases;
};

// A command set beside the connection's: command 50 (value) starts a worker that hands
// back a record of kind 60 carrying the value, which that kind pushes before "msg".
class EchoCommands : public IQnThreadCommands {
public:
    void QnThreadInitAll() override {}
    bool QnThreadLuaRequest(int command, IQnScriptGet* get, IQnThreadCreate* create) override {
        if (command != 50)
            return false;
        create->QnThreadCreate(new ValueBody(get->QnScriptGetInt(2)));
        return true;
    }
    void QnThreadCancelAll() override {}

    static void pushValue(IQnScriptPut* put, QnThreadDict* dict) {
        int value = 0;
        dict->visit("value", value);
        put->QnScriptPutInt(value);
    }

private:
    class ValueBody : public IQnThreadInst {
    public:
        explicit ValueBody(int value) : m_value(value) {}
        void QnThreadRun(IQnThreadNotify* notify) override {
            QnThreadDict* dict = QnThreadDict::dictQuest();
            dict->input("msg", 60);
            dict->input("value", m_value);
            notify->QnThreadNotify(dict);
        }

    private:
        int m_value;
    };
};

class QnThreadFramework : public ::testing::Test {
protected:
    ScriptedNet net;
};

TEST_F(QnThreadFramework, PublishesQnThreadCreate) {
    EXPECT_EQ(net.script().eval("type(QnThreadCreate)"), net.script().eval("'function'"));
    ASSERT_NE(QnThread::QnSharedThread(), nullptr);
}

TEST_F(QnThreadFramework, ABodyThatReturnsAtOnceEndsItsThreadAndIsDeleted) {
    s_bodiesRun = 0;
    s_instancesDeleted = 0;
    for (int i = 0; i < 3; ++i)
        QnThread::QnSharedThread()->QnThreadCreate(new QuickBody());
    EXPECT_EQ(QnThreadPlat::QnReapThreads(true), 0);
    EXPECT_EQ(s_bodiesRun, 3);
    EXPECT_EQ(s_instancesDeleted, 3);
}

// What a thread that could not start does with its run.
TEST_F(QnThreadFramework, ARunReleasedWithoutRunningDeletesItsBody) {
    s_bodiesRun = 0;
    s_instancesDeleted = 0;
    QnIRun* run = new QnThreadRun(new QuickBody(), nullptr, nullptr, nullptr);
    run->release();
    EXPECT_EQ(s_bodiesRun, 0);
    EXPECT_EQ(s_instancesDeleted, 1);
}

TEST_F(QnThreadFramework, QuestRunRunsOnANewThreadThenReleases) {
    std::atomic<int> runs{0}, releases{0};
    QnThread::QnSharedThread()->QnThreadQuestRun(new CountingRun(runs, releases));
    QnThreadPlat::QnReapThreads(true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(releases, 1);
}

TEST_F(QnThreadFramework, NotifyRunRunsOnTheMainThreadInTheNextFrame) {
    std::atomic<int> runs{0}, releases{0};
    QnThread::QnSharedThread()->QnThreadNotifyRun(new CountingRun(runs, releases));
    EXPECT_EQ(runs, 0);
    runFrame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(releases, 1);
}

TEST_F(QnThreadFramework, RecordsOfAWorkerArriveInOrderWithinOneFrame) {
    QnThread::QnSharedThread()->QnThreadCreate(new PostingBody({5, 6, 7}));
    QnThreadPlat::QnReapThreads(true); // all three are queued, none delivered yet
    EXPECT_TRUE(MessageRecorder::messages().empty());
    runFrame();
    const auto& got = MessageRecorder::messages();
    ASSERT_EQ(got.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].msg, 5 + i);
        EXPECT_EQ(got[i].argumentCount, 1); // not a server frame: (msg) only
    }
}

TEST_F(QnThreadFramework, ARegisteredCommandSetServesItsCommandsAndRecords) {
    static EchoCommands echo; // the framework keeps it for the rest of the program
    static const bool registered = [] {
        QnThread::QnSharedThread()->QnAddCommands(&echo);
        QnThread::QnAddRecordKind(60, &EchoCommands::pushValue);
        return true;
    }();
    ASSERT_TRUE(registered);
    ASSERT_EQ(net.script().run("function QnMessageHandle(...) got = {...} end"), "");
    net.command("50, 42");
    QnThreadPlat::QnReapThreads(true);
    runFrame();
    EXPECT_EQ(net.script().eval("#got, got[1], got[2]"), net.script().eval("2, 42, 60"));
}

TEST_F(QnThreadFramework, CommandsWithBadArgumentsStartNothing) {
    LogRecorder log;
    net.command("1, {}, 7001"); // a host that is no text
    net.command("99");
    net.command("2, 5, 0, 0, 0, 0, 'not connected'");
    EXPECT_EQ(log.count("QnThreadCreate connect: no host given"), 1u);
    EXPECT_EQ(log.count("socket thread"), 0u);
    EXPECT_EQ(QnThreadPlat::QnReapThreads(false), 0);
}

} // namespace
