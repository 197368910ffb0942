// The game-server connection against the development server: frames as they come off
// the wire, the commands, faults of the server and of the frame.
#include "DevServerTest.h"
#include "LogRecorder.h"
#include "LoopbackPort.h"
#include "MainThread.h"
#include "MessageRecorder.h"
#include "QnThread/QnThreadPlat.h"
#include "stage/base/Clock.h"
#include "stage/base/Thread.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"

#include <atomic>

using namespace QnNsThread;

namespace {

using Bytes = std::vector<unsigned char>;

// Both numbers low byte first: length 8 and type 5 give 8, 0, 0, 0, 5, 0, 0, 0.
Bytes littleHeader(int length, int type) {
    Bytes out;
    for (int value : {length, type})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return out;
}

// The body the server's pattern command sends, with the trailing zero of a delivery.
Bytes patternBody(int length) {
    // The length is that of the whole frame, 8 header bytes included: 300 gives 292 pattern bytes
    // (7, 38, 69 and so on) and the zero, 293 in all.
    Bytes out;
    for (int i = 0; i < length - 8; ++i)
        out.push_back(static_cast<unsigned char>((31 * i + 7) & 0xff));
    out.push_back(0);
    return out;
}

Bytes textBody(const std::string& text) {
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// The delivered body has one zero more than the frame carried, so the frame's length is 8 + size -
// 1, or size + 7. An empty body is delivered as one zero and its header says 8.
void expectFrame(const DeliveredMessage& got, int type, const Bytes& body) {
    EXPECT_EQ(got.argumentCount, 3);
    EXPECT_EQ(got.msg, 201);
    EXPECT_TRUE(got.headerIsBuffer);
    EXPECT_EQ(got.header, littleHeader(static_cast<int>(body.size()) + 7, type));
    EXPECT_TRUE(got.bodyIsPlainBlock);
    EXPECT_EQ(got.body, body);
}

class Connection : public DevServerTest {};

TEST_F(Connection, AnEmptyBodyArrivesAsHeaderAndOneZeroByte) {
    connectAndReceive();
    control("text 5 \"\"");
    waitForMessages(1);
    expectFrame(MessageRecorder::messages()[0], 5, Bytes{0});
}

TEST_F(Connection, FramesOfOneWriteArriveInOrderEachOnItsOwn) {
    connectAndReceive();
    control("batch\ntext 1 \"ab\"\npattern 2 300\ntext 3 \"xyz\"\nsend 4 13 {hp=5, mp=9}");
    waitForMessages(4);
    const auto& got = MessageRecorder::messages();
    expectFrame(got[0], 1, textBody("ab"));
    expectFrame(got[1], 2, patternBody(300));
    // The server packs the two fields into one byte each, 5 and 9; the last zero is the one added
    // on delivery.
    expectFrame(got[2], 3, textBody("xyz"));
    expectFrame(got[3], 4, Bytes{5, 9, 0});
}

TEST_F(Connection, AFrameDribbledByteByByteArrivesOnce) {
    connectAndReceive();
    control("split 1\ntext 6 \"dribble\"\npattern 7 20\nsplit 0\ntext 8 \"end\"");
    waitForMessages(3);
    const auto& got = MessageRecorder::messages();
    // The third frame is sent whole and marks the end: with exactly three messages by then,
    // neither dribbled frame was delivered twice.
    ASSERT_EQ(got.size(), 3u);
    expectFrame(got[0], 6, textBody("dribble"));
    expectFrame(got[1], 7, patternBody(20));
    expectFrame(got[2], 8, textBody("end"));
}

TEST_F(Connection, AFrameFillingTheWholeReceiveBufferArrivesIntact) {
    connectAndReceive();
    // 81920 counts the header, so each body has 81912 bytes. Two such frames in a row and a short
    // one after them show that the buffer is free again after each full frame.
    control("batch\npattern 9 81920\npattern 10 81920\ntext 11 \"after\"");
    waitForMessages(3);
    const auto& got = MessageRecorder::messages();
    expectFrame(got[0], 9, patternBody(81920));
    expectFrame(got[1], 10, patternBody(81920));
    expectFrame(got[2], 11, textBody("after"));
}

TEST_F(Connection, AFloodArrivesCompleteAndInOrder) {
    connectAndReceive();
    constexpr int kCount = 20000;
    control("stream " + std::to_string(kCount) + " 16 12");
    waitForMessages(kCount);
    const auto& got = MessageRecorder::messages();
    for (int i = 0; i < kCount; ++i) {
        // Each body is 8 bytes and the added zero. Its first four hold the sequence number, low
        // byte first, counted from 1. The assertions stop at the first gap, where expectations
        // would report every frame after it.
        ASSERT_EQ(got[i].body.size(), 9u);
        const int seq =
            got[i].body[0] | got[i].body[1] << 8 | got[i].body[2] << 16 | got[i].body[3] << 24;
        ASSERT_EQ(seq, i + 1);
    }
}

// Every read of the clock moves it on by a fixed step.
class SteppingClock : public stage::Clock {
public:
    explicit SteppingClock(int64_t stepMillis) : m_step(stepMillis * 1000) {}
    // Returns the time before the step, so the first read gives the start value. Reading and
    // stepping are one atomic operation, so two threads never get the same time.
    int64_t nowMicros() override { return m_now.fetch_add(m_step); }
    // Returns at once and leaves the time alone, so that only reads move the clock.
    void sleepMillis(unsigned int) override {}

private:
    int64_t m_step;
    std::atomic<int64_t> m_now{1700000000LL * 1000000};
};

TEST_F(Connection, APingAnswerSetsHalfTheRoundTripAsTheNetworkDelay) {
    // With one read at each end the round trip is exactly 300 ms and half of it 150; a further
    // read in between would add another 300.
    SteppingClock clock(300); // the send of 1009 reads it once, the arrival of 1010 once
    connection().setClock(&clock);
    // A value no answer can give, so a delay left by an earlier test cannot pass for this one's.
    stage::Director::sharedDirector()->setNetworkDelay(-1);
    LogRecorder log;
    connectAndReceive();
    net.command("2, 1009, 0, 0, 0, 0, 'ping'");
    waitForMessages(1);
    // The clock lives on this test's stack, so the connection must let go of it before the test
    // returns.
    connection().setClock(nullptr);
    expectFrame(MessageRecorder::messages()[0], 1010, textBody("ping"));
    EXPECT_EQ(stage::Director::sharedDirector()->getNetworkDelay(), 150);
    EXPECT_EQ(log.count("QnThreadRecv ++++++++++++++++++ 150"), 1u);
}

TEST_F(Connection, ASecondReceiveCommandWaitsAndDeliversNothingTwice) {
    LogRecorder log;
    connectAndReceive();
    net.command("3");
    control("text 1 \"once\"");
    waitForMessages(1);
    control("text 2 \"twice\"");
    waitForMessages(2);
    EXPECT_EQ(MessageRecorder::messages().size(), 2u);
    // No end line yet: the second receive thread is waiting and has not given up.
    EXPECT_EQ(log.count("socket thread QnThreadRecv end"), 0u);

    // Both end with the close; a new connection gets a fresh receive thread.
    net.command("4");
    // The threads write their end lines themselves, so they are reaped before the lines are
    // counted.
    EXPECT_EQ(QnThreadPlat::QnReapThreads(true), 0);
    EXPECT_EQ(log.count("socket thread QnThreadRecv end"), 2u);
    connectAndReceive();
    control("text 3 \"again\"");
    // The recorder keeps its messages across connections, so the first one after the reconnect is
    // the third, at index 2.
    waitForMessages(3);
    expectFrame(MessageRecorder::messages()[2], 3, textBody("again"));
}

struct Unreachable {
    const char* name;
    bool silent; // the handshake goes unanswered and times out, instead of being refused
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter's name; without it
// the struct would be shown as raw bytes.
void PrintTo(const Unreachable& unreachable, std::ostream* out) {
    *out << unreachable.name;
}

class ConnectionUnreachable : public DevServerTest,
                              public ::testing::WithParamInterface<Unreachable> {};

TEST_P(ConnectionUnreachable, FailsQuietlyAndAReconnectWorks) {
    SilentLoopbackPort silent;
    const int port = GetParam().silent ? silent.port() : unusedLoopbackPort();
    socket().setConnectTimeout(200);
    net.command("1, '127.0.0.1', " + std::to_string(port));
    net.command("3");
    // Either outcome ends the wait, so an unexpected connection shows up in the expectation below.
    runFramesUntil([] { return socket().IsFailed() || socket().IsConnected(); });
    // The short timeout is meant for the failing attempt alone and must not apply to the reconnect
    // further down.
    socket().setConnectTimeout(0);
    EXPECT_TRUE(socket().IsFailed());
    // The connect thread goes on polling: the error it consumed must not turn into a
    // connection later.
    for (int i = 0; i < 10; ++i) {
        runFrame();
        stage::Thread::sleep(10);
    }
    EXPECT_FALSE(socket().IsConnected());
    net.command("2, 1, 0, 0, 0, 0, 'ignored while not connected'");
    net.command("4");
    EXPECT_EQ(QnThreadPlat::QnReapThreads(true), 0);
    EXPECT_TRUE(MessageRecorder::messages().empty());

    connectAndReceive();
    // A new connection has to clear the failed state that the first attempt left.
    EXPECT_FALSE(socket().IsFailed());
    control("text 1 \"after the failure\"");
    waitForMessages(1);
    expectFrame(MessageRecorder::messages()[0], 1, textBody("after the failure"));
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Servers, ConnectionUnreachable,
                         ::testing::Values(Unreachable{"refused", false},
                                           Unreachable{"never_answering", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The command text is placed inside the parentheses of one QnThreadCreate call. Text that closes
// this call and opens two more therefore runs three in a row: close, connect and receive, with no
// frame in between for the old workers to stop in.
TEST_F(Connection, CloseAndReopenAtOnceServesTheNewConnection) {
    for (int round = 1; round <= 5; ++round) {
        connectAndReceive();
        control("text " + std::to_string(round) + " \"round\"");
        waitForMessages(static_cast<size_t>(round));
        expectFrame(MessageRecorder::messages().back(), round, textBody("round"));
        // Close and reconnect in one script call: the old workers must still stop.
        net.command("4) QnThreadCreate(1, '127.0.0.1', " + std::to_string(server.port()) +
                    ") QnThreadCreate(3");
        runFramesUntil([] { return socket().IsConnected(); });
    }
    control("text 99 \"last\"");
    waitForMessages(6);
    expectFrame(MessageRecorder::messages().back(), 99, textBody("last"));
    // Five rounds and the last text make six; one more would mean that a frame was delivered
    // twice.
    EXPECT_EQ(MessageRecorder::messages().size(), 6u);
}

TEST_F(Connection, ACloseInTheMiddleOfAFrameDeliversNothingOfIt) {
    connectAndReceive();
    control("text 1 \"whole\"\ncut 2 500 100");
    waitForMessages(1);
    // The server has gone; the client polls on without a record until the scripts close.
    for (int i = 0; i < 20; ++i)
        runFrame();
    // The frames run above give a wrongly delivered part of the cut frame time to show up; only
    // the whole frame may be there.
    EXPECT_EQ(MessageRecorder::messages().size(), 1u);
    net.command("4");
    EXPECT_EQ(QnThreadPlat::QnReapThreads(true), 0);

    // The stale bytes of the cut frame are gone from the next connection.
    connectAndReceive();
    control("text 3 \"fresh\"");
    waitForMessages(2);
    expectFrame(MessageRecorder::messages()[1], 3, textBody("fresh"));
}

struct BadLength {
    const char* name;
    // The length written into the frame header. It counts the 8 header bytes, so 8, an empty body,
    // is the smallest that is accepted and 81920 the largest.
    long long length;
};

void PrintTo(const BadLength& bad, std::ostream* out) {
    *out << bad.name;
}

class ConnectionBadLength : public DevServerTest,
                            public ::testing::WithParamInterface<BadLength> {};

TEST_P(ConnectionBadLength, IsAParserErrorThatClosesTheConnection) {
    LogRecorder log;
    connectAndReceive();
    // The good frame, the bad header and another good frame go out in one write: the first must
    // still be delivered, and what follows the bad header must be dropped.
    control("batch\ntext 1 \"before\"\nheader " + std::to_string(GetParam().length) +
            " 2\npattern 3 50");
    waitForMessages(1);
    runFramesUntil([] { return !socket().IsConnected(); });
    EXPECT_EQ(QnThreadPlat::QnReapThreads(true), 0); // both workers ended by themselves
    const std::vector<LogLine> errors = log.exactly("\n[socket]  parser error!");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].priority, stage::LOG_ERROR);
    EXPECT_EQ(errors[0].tag, "TAG");
    // One more frame, so that a message still queued for the main thread would be counted too.
    runFrame();
    ASSERT_EQ(MessageRecorder::messages().size(), 1u);
    expectFrame(MessageRecorder::messages()[0], 1, textBody("before"));

    connectAndReceive(); // the connection can be opened again
    control("text 4 \"next\"");
    waitForMessages(2);
    expectFrame(MessageRecorder::messages()[1], 4, textBody("next"));
}

// 7 and 81921 lie just outside the accepted range. The largest is the top of a signed 32-bit
// integer, where adding anything would overflow.
INSTANTIATE_TEST_SUITE_P(Lengths, ConnectionBadLength,
                         ::testing::Values(BadLength{"seven", 7}, BadLength{"zero", 0},
                                           BadLength{"negative", -8},
                                           BadLength{"one_above_the_buffer", 81921},
                                           BadLength{"largest", 2147483647}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Connection, SendsTheLongestBodyAndRefusesALongerOne) {
    LogRecorder log;
    connectAndReceive();
    // A control message of exactly 81,912 body bytes: the server answers it.
    std::string longest = "text 1 \"longest\"\n#";
    // The command and the # take 18 characters, so 81,894 x follow. With the 8 header bytes the
    // frame is 81,920 bytes long, the most that one may have.
    longest.append(81912 - longest.size(), 'x');
    control(longest);
    waitForMessages(1);
    expectFrame(MessageRecorder::messages()[0], 1, textBody("longest"));

    control(longest + "y");
    // There is no wait before this, so the refusal has to be logged by the time the send call
    // returns.
    EXPECT_EQ(log.count("body of 81913 bytes is longer than 81912, not sent"), 1u);
    // The refused body must leave nothing on the wire, or the server could not read this next
    // command.
    control("text 2 \"still connected\"");
    waitForMessages(2);
    expectFrame(MessageRecorder::messages()[1], 2, textBody("still connected"));
}

} // namespace
