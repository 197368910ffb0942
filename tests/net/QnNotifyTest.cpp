// Delivery of records to "QnMessageHandle" on the main thread.
#include "MainThread.h"
#include "MessageRecorder.h"
#include "QnThread/QnFrameCutter.h"
#include "QnThread/QnThread.h"
#include "QnThread/QnThreadDict.h"
#include "QnThread/QnThreadRecv.h"
#include "ScriptedNet.h"
#include "lua_normal/QnNotifyRun.h"

#include <gtest/gtest.h>

using namespace QnNsThread;

namespace {

class QnNotify : public ::testing::Test {
protected:
    // Queues a record as a worker would.
    void post(QnThreadDict* dict) {
        // Nothing reaches the scripts here: the run stays queued until a test calls runFrame.
        QnThread::QnSharedThread()->QnThreadNotifyRun(new QnNotifyRun(dict, nullptr));
    }
    void postMsg(int msg) {
        // The record holds no buffer, so the handler receives the number as its sole argument.
        QnThreadDict* dict = QnThreadDict::dictQuest();
        dict->input("msg", msg);
        post(dict);
    }

    ScriptedNet net;
};

TEST_F(QnNotify, AServerFrameArrivesAsHeaderBufferBodyBlockAnd201) {
    char out[32];
    // The length 11 covers the 8 header bytes and the 3 of "abc". The second number, 1234, is
    // 0x04d2 and so appears in the header as d2 04 00 00.
    qnPutLittleEndian(out, 11);
    qnPutLittleEndian(out + 4, 1234);
    std::memcpy(out + 8, "abc", 3);
    // This zero lies beyond the stated length of 11, yet it is delivered: the body expected below
    // has four bytes.
    out[11] = 0;
    post(QnThreadRecv::makeRecord(out, 11));
    runFrame();
    const auto& got = MessageRecorder::messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].argumentCount, 3);
    EXPECT_EQ(got[0].msg, 201);
    EXPECT_TRUE(got[0].headerIsBuffer);
    EXPECT_EQ(got[0].header, (std::vector<unsigned char>{11, 0, 0, 0, 0xd2, 0x04, 0, 0}));
    EXPECT_TRUE(got[0].bodyIsPlainBlock);
    EXPECT_EQ(got[0].body, (std::vector<unsigned char>{'a', 'b', 'c', 0}));
}

// Record 1 raises its error before the append, so got holds just 2 and 3. All three records are
// queued before the single frame, which shows that the error does not end that frame's deliveries.
TEST_F(QnNotify, AHandlerErrorDoesNotStopTheNextRecord) {
    ASSERT_EQ(net.script().run("got = {}\n"
                               "function QnMessageHandle(msg)\n"
                               "  if msg == 1 then error('boom') end\n"
                               "  got[#got + 1] = msg\n"
                               "end"),
              "");
    postMsg(1);
    postMsg(2);
    postMsg(3);
    runFrame();
    EXPECT_EQ(net.script().eval("#got, got[1], got[2]"), net.script().eval("2, 2, 3"));
}

TEST_F(QnNotify, WithoutAHandlerRecordsAreDropped) {
    ASSERT_EQ(net.script().run("QnMessageHandle = nil"), "");
    postMsg(1);
    runFrame();
    // The handler is defined only after a record has met a nil global, so the second delivery has
    // to find the new function.
    ASSERT_EQ(net.script().run("got = 0\nfunction QnMessageHandle(msg) got = msg end"), "");
    postMsg(2);
    runFrame();
    EXPECT_EQ(net.script().eval("got"), net.script().eval("2"));
}

// A run that posts one more run when it runs.
class ChainRun : public QnIRun {
public:
    // The counter is held by reference and must outlive every run in the chain. The follow-up is
    // created with again false, so the chain ends after two runs.
    ChainRun(int& runs, bool again) : m_runs(runs), m_again(again) {}
    void run() override {
        ++m_runs;
        if (m_again)
            QnThread::QnSharedThread()->QnThreadNotifyRun(new ChainRun(m_runs, false));
    }
    // The run deletes itself, so it has to be created with new.
    void release() override { delete this; }

private:
    int& m_runs;
    bool m_again;
};

TEST_F(QnNotify, RunsPostedDuringAFrameWaitForTheNext) {
    int runs = 0;
    QnThread::QnSharedThread()->QnThreadNotifyRun(new ChainRun(runs, true));
    runFrame();
    // The second run is already queued at this point. A pump that emptied its queue until nothing
    // was left would give 2 here.
    EXPECT_EQ(runs, 1);
    runFrame();
    EXPECT_EQ(runs, 2);
}

} // namespace
