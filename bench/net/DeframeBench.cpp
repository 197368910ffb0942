// Deframing against a raw read of the same byte stream from the same socket: the
// development server streams frames of 16 bytes and of 8 KiB; the peer only reads them,
// the deframer also cuts, unscrambles and checks each frame's sequence number. A third
// run adds the delivery record of each frame. Printed: throughput and the ratios.
#include "BestRateReporter.h"
#include "ChildProcess.h"
#include "QnThread/CClientSocket.h"
#include "QnThread/MessageObj.h"
#include "QnThread/QnFrameCutter.h"
#include "QnThread/QnFrameLimits.h"
#include "QnThread/QnScramble.h"
#include "QnThread/QnThreadDict.h"
#include "QnThread/QnThreadRecv.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace QnNsThread;

namespace {

constexpr int kControlType = 9000;
constexpr unsigned int kSliceMillis = 50;

// Per frame length, the bytes one iteration moves (about 32 MB).
long long framesFor(int length) {
    return (32LL << 20) / length;
}

struct Connection {
    ChildProcess server{{QN_DEVSERVER, "--port", "0", "--quiet"}};
    CClientSocket socket;

    Connection() {
        socket.Connect("127.0.0.1", static_cast<unsigned short>(server.port()));
        while (!socket.IsConnected() && !socket.IsFailed())
            socket.Try(kSliceMillis);
    }
    ~Connection() { socket.Close(); }

    // A control message, framed and scrambled as the send command does.
    void control(const std::string& commands) {
        const int length = static_cast<int>(commands.size()) + 8;
        std::string frame(static_cast<size_t>(length), '\0');
        char* p = &frame[0];
        CClientSocket::IntAddNtoh(&p, length);
        CClientSocket::IntAddNtoh(&p, kControlType);
        qnScrambleCopy(p, commands.data(), static_cast<int>(commands.size()),
                       qnScrambleKey(length, qnScrambleModulus()));
        socket.Send(frame.data(), length);
    }
    void stream(long long count, int length) {
        control("stream " + std::to_string(count) + " " + std::to_string(length));
    }
};

Connection& connection() {
    static Connection c;
    return c;
}

void countBytes(benchmark::State& state, long long bytes) {
    state.SetBytesProcessed(bytes * static_cast<long long>(state.iterations()));
}

void BM_RawRead(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const long long bytes = framesFor(length) * length;
    Connection& c = connection();
    static char buffer[kQnFrameMaxLength];
    for (auto _ : state) {
        c.stream(framesFor(length), length);
        long long got = 0;
        while (got < bytes) {
            const int n = c.socket.Recv(buffer, kQnFrameMaxLength, kSliceMillis);
            if (n > 0)
                got += n;
        }
    }
    countBytes(state, bytes);
}

// Cuts the streamed frames; with records, also builds and frees each delivery record.
void deframe(benchmark::State& state, bool records) {
    const int length = static_cast<int>(state.range(0));
    const long long frames = framesFor(length);
    Connection& c = connection();
    static char data[kQnFrameMaxLength];
    static char out[kQnDeliverBufferSize];
    long long bad = 0;
    for (auto _ : state) {
        c.stream(frames, length);
        MessageObj message;
        message.SetByteStr(data);
        int size = 0;
        long long seen = 0;
        auto check = [&](const char* frame, int frameLength, int) {
            uint32_t seq; // little-endian, as the host
            std::memcpy(&seq, frame + 8, sizeof(seq));
            bad += seq != static_cast<uint32_t>(++seen);
            if (records)
                QnThreadRecv::makeRecord(frame, frameLength)->release();
        };
        while (seen < frames) {
            const int n = c.socket.Recv(data + size, kQnFrameMaxLength - size, kSliceMillis);
            if (n <= 0)
                continue;
            size += n;
            if (!qnCutFrames(message, size, out, qnScrambleModulus(), check)) {
                state.SkipWithError("bad frame length");
                return;
            }
        }
    }
    if (bad)
        state.SkipWithError("frames out of sequence");
    countBytes(state, frames * length);
}

void BM_Deframe(benchmark::State& state) {
    deframe(state, false);
}
void BM_DeframeWithRecords(benchmark::State& state) {
    deframe(state, true);
}

// Repeated, and the best run of each kept: the server and other programs share the cores.
constexpr int kRepetitions = 5;
BENCHMARK(BM_RawRead)
    ->Arg(16)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions);
BENCHMARK(BM_Deframe)
    ->Arg(16)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions);
BENCHMARK(BM_DeframeWithRecords)
    ->Arg(16)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BestRateReporter reporter("bytes_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string size : {"16", "8192"}) {
        const double raw = reporter.best("BM_RawRead/" + size);
        const double deframe = reporter.best("BM_Deframe/" + size);
        const double records = reporter.best("BM_DeframeWithRecords/" + size);
        if (raw <= 0)
            continue;
        std::printf(
            "frames of %s bytes, best of each: raw %.0f MB/s, deframe %.0f MB/s (ratio %.2f, "
            "target >= 0.5), with records %.0f MB/s (ratio %.2f)\n",
            size.c_str(), raw / 1e6, deframe / 1e6, deframe / raw, records / 1e6, records / raw);
    }
    benchmark::Shutdown();
    return 0;
}
