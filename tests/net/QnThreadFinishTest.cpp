// The end of the thread framework. Its own program: the shared instance goes away for
// good.
#include "MainThread.h"
#include "MessageRecorder.h"
#include "QnThread/QnThread.h"
#include "QnThread/QnThreadAll.h"
#include "QnThread/QnThreadDict.h"
#include "QnThread/QnThreadPlat.h"
#include "ScriptedNet.h"
#include "lua_normal/QnThreadScript.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace QnNsThread;

namespace {

std::atomic<bool> s_goOn{false};

// Waits until told, then still sleeps and posts through its notify interface.
class LateBody : public IQnThreadInst {
public:
    void QnThreadRun(IQnThreadNotify* notify) override {
        while (!s_goOn)
            std::this_thread::yield();
        notify->QnThreadSleep(1);
        QnThreadDict* dict = QnThreadDict::dictQuest();
        dict->input("msg", 77);
        notify->QnThreadNotify(dict);
    }
};

TEST(QnThreadFinish, AWorkerOutlivingTheFrameworkFinishesAndItsRecordsStillArrive) {
    ScriptedNet net;
    ASSERT_NE(QnThread::QnSharedThread(), nullptr);
    QnThread::QnSharedThread()->QnThreadCreate(new LateBody());
    QnThreadFinishAll();
    EXPECT_EQ(QnThread::QnSharedThread(), nullptr);
    s_goOn = true;
    EXPECT_EQ(QnThreadPlat::QnReapThreads(true), 0);
    runFrame(); // the pump keeps running after the framework was released
    ASSERT_EQ(MessageRecorder::messages().size(), 1u);
    EXPECT_EQ(MessageRecorder::messages()[0].msg, 77);

    // With no instance both entry points do nothing.
    QnThreadFinishAll();
    net.script().withState([](lua_State* L) { QnThreadStartAll(L); });
    EXPECT_EQ(QnThread::QnSharedThread(), nullptr);
}

} // namespace
