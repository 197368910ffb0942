/*
 * Serves one client socket: bytes received are cut into frames, and each frame can set off a
 * script whose commands write frames back. Scripts also come from the scenario when a client
 * connects and from control messages. Written bytes pass through output, which may gather them,
 * then transmit, which may split them into pieces, then writeAll, which sends them. Everything is
 * synchronous, so sleeps and pauses block the calling thread. A failed write or a close command
 * sets the descriptor to -1, and the loops test for this before going on.
 */
#include "DevConnection.h"

#include "DevEncoder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace devserver {
namespace {
constexpr int kPingType = 1009;
constexpr int kPongType = 1010;
// Flooded messages are written in pieces of about this size.
constexpr size_t kFloodChunk = 256 * 1024;
constexpr int kDefaultSplitPauseMillis = 2;

// Overwrites four bytes in place, lowest byte first, so the string must already reach at + 4.
void putLittle32(std::string& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}
} // namespace

// The options and the scenario are kept by reference and must outlive the connection. The connect
// script runs inside the constructor, so the object may already be closed when it returns.
Connection::Connection(int fd, const Options& options, const Scenario& scenario)
    : m_fd(fd), m_options(options), m_scenario(scenario), m_reader(options.modulus) {
    run(m_scenario.onConnect);
}

Connection::~Connection() {
    close();
}

// Quiet mode silences these notes only. Errors are printed with fprintf directly and still appear.
void Connection::log(const char* format, ...) const {
    if (m_options.quiet)
        return;
    std::fprintf(stderr, "qn_devserver: ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

void Connection::close() {
    // Close is reached from several paths and again from the destructor. The -1 mark makes
    // repeated calls harmless and keeps a descriptor number the system may have reused from being
    // closed.
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

void Connection::onReadable() {
    char data[65536];
    const ssize_t n = recv(m_fd, data, sizeof(data), 0);
    if (n <= 0) {
        log("client closed");
        close();
        return;
    }
    m_reader.feed(data, static_cast<size_t>(n));
    Frame frame;
    // One read can hold several frames or only part of one, so complete frames are handled until
    // the reader wants more. A part stays in the reader for the next call.
    for (;;) {
        const FrameReader::Result result = m_reader.next(frame);
        if (result == FrameReader::kNeedMore)
            return;
        if (result == FrameReader::kBadLength) {
            std::fprintf(stderr, "qn_devserver: bad frame length from the client, closing\n");
            close();
            return;
        }
        handle(frame);
        // The script just run may have closed the connection; frames still held are then left
        // unanswered.
        if (!isOpen())
            return;
    }
}

void Connection::handle(const Frame& frame) {
    log("got type %d, %zu body bytes", frame.type, frame.body.size());
    // Control messages are taken before the rules are looked up, so a rule for the control type is
    // not run. A script that fails to parse is reported and the connection stays open.
    if (frame.type == m_options.controlType) {
        try {
            run(parseScript(frame.body));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "qn_devserver: %s\n", error.what());
        }
        return;
    }
    const auto rule = m_scenario.rules.find(frame.type);
    if (rule != m_scenario.rules.end())
        run(rule->second);
    // The ping's own rule runs first, so that a scenario can hold the answer back (a
    // sleep) and stand for a slow network.
    if (frame.type == kPingType)
        output(encodeFrame(kPongType, frame.body, m_options.modulus));
}

void Connection::run(const Script& script) {
    for (const Command& command : script) {
        if (!isOpen())
            return;
        try {
            // An unknown class number or a too short pattern length costs only that command; the
            // script goes on with the next.
            execute(command);
        } catch (const std::out_of_range& error) {
            std::fprintf(stderr, "qn_devserver: %s\n", error.what());
        }
    }
    // A script that batches without a flush still sends its bytes here, and batching does not
    // carry over into the next script. The split settings do carry over.
    m_batching = false;
    flush();
}

void Connection::execute(const Command& command) {
    const auto& n = command.numbers;
    const int modulus = m_options.modulus;
    switch (command.op) {
    case Command::kSend:
        output(encodeFrame(static_cast<int>(n[0]),
                           encodeBody(static_cast<int>(n[1]), command.value), modulus));
        break;
    case Command::kText:
        output(encodeFrame(static_cast<int>(n[0]), command.value.text, modulus));
        break;
    case Command::kPattern:
        output(pattern(static_cast<int>(n[0]), static_cast<int>(n[1])));
        break;
    case Command::kHeader:
        output(encodeHeader(static_cast<int32_t>(n[0]), static_cast<int32_t>(n[1])));
        break;
    case Command::kCut: {
        const std::string frame = pattern(static_cast<int>(n[0]), static_cast<int>(n[1]));
        // The third number counts bytes from the start of the frame, header included. The flush is
        // needed before closing, or a batch in progress would be lost with the cut frame.
        output(frame.substr(0, static_cast<size_t>(n[2])));
        flush();
        log("closing in the middle of a message");
        close();
        break;
    }
    case Command::kFlood:
        floodClass20(n[0]);
        break;
    case Command::kStream:
        stream(n[0], static_cast<int>(n[1]),
               n.size() > 2 ? static_cast<int>(n[2]) : m_options.floodType);
        break;
    case Command::kSplit:
        // Zero or a negative size turns splitting off. The size takes effect when bytes are
        // transmitted, so it also applies to bytes gathered earlier.
        m_splitSize = static_cast<size_t>(n[0] > 0 ? n[0] : 0);
        m_splitPauseMillis = n.size() > 1 ? static_cast<int>(n[1]) : kDefaultSplitPauseMillis;
        break;
    case Command::kBatch:
        m_batching = true;
        break;
    case Command::kFlush:
        m_batching = false;
        flush();
        break;
    case Command::kSleep:
        // What was gathered goes out before the pause, so the client sees the delay after it.
        // Batching itself stays on.
        flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(n[0]));
        break;
    case Command::kClose:
        flush();
        close();
        break;
    }
}

// The length is that of the whole frame. A length of 12 gives four body bytes, 7, 38, 69 and 100
// before scrambling, a sequence the receiver can compute and compare.
std::string Connection::pattern(int type, int length) const {
    if (length < kHeaderLength)
        throw std::out_of_range("a message holds at least its header");
    std::string body(static_cast<size_t>(length - kHeaderLength), '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>((31 * i + 7) & 0xff);
    return encodeFrame(type, body, m_options.modulus);
}

// Only id and type are set; the five optional records are absent and take one flag byte each. The
// body is 4 + 4 + 5 = 13 bytes and the frame 21. The id comes first in class 20, so it is what the
// sequence number replaces.
void Connection::floodClass20(long long count) {
    Value one;
    one.kind = Value::kNumber;
    one.number = 1;
    Value value;
    value.kind = Value::kTable;
    value.fields["id"] = one;
    value.fields["type"] = one;
    repeatWithSequence(encodeFrame(m_options.floodType, encodeBody(20, value), m_options.modulus),
                       count);
    log("flooded %lld class-20 messages", count);
}

void Connection::stream(long long count, int length, int type) {
    repeatWithSequence(pattern(type, length), count);
    log("streamed %lld messages of %d bytes", count, length);
}

void Connection::repeatWithSequence(const std::string& frame, long long count) {
    // Every copy has the same length, hence the same key: the sequence number is
    // scrambled by XOR with the key in each of its four bytes. One chunk of copies is
    // built once; only the sequence numbers change from chunk to chunk.
    const auto key = static_cast<uint32_t>(frame.size() % static_cast<size_t>(m_options.modulus));
    // Multiplying copies the key into all four bytes: 5 becomes 0x05050505. The number can then be
    // scrambled as one word instead of scrambling the whole body again.
    const uint32_t keyWord = key * 0x01010101u;
    // With 21-byte frames, 262144 / 21 gives 12483 copies a chunk. The lower bound of 1 covers a
    // frame larger than the chunk.
    const long long perChunk = std::max<long long>(1, kFloodChunk / frame.size());
    std::string chunk;
    for (long long i = 0; i < std::min(perChunk, count); ++i)
        chunk += frame;
    for (long long seq = 1; seq <= count && isOpen();) {
        // Numbers start at 1. For 20000 frames of 21 bytes the first round sends 12483 and the
        // second the remaining 7517, cut from the same chunk. A count of zero or less sends
        // nothing.
        const long long n = std::min(perChunk, count - seq + 1);
        for (long long i = 0; i < n; ++i)
            putLittle32(chunk, static_cast<size_t>(i) * frame.size() + kHeaderLength,
                        static_cast<uint32_t>(seq + i) ^ keyWord);
        if (n * static_cast<long long>(frame.size()) == static_cast<long long>(chunk.size()))
            output(chunk);
        else
            output(chunk.substr(0, static_cast<size_t>(n) * frame.size()));
        seq += n;
    }
}

void Connection::output(const std::string& bytes) {
    if (m_batching)
        m_batch += bytes;
    else
        transmit(bytes);
}

void Connection::flush() {
    if (m_batch.empty())
        return;
    std::string batch;
    batch.swap(m_batch);
    transmit(batch);
}

void Connection::transmit(const std::string& bytes) {
    if (m_splitSize == 0) {
        writeAll(bytes.data(), bytes.size());
        return;
    }
    // Ten bytes with a split size of 4 go out as 4, 4 and 2, with a pause after each piece, the
    // last included.
    for (size_t at = 0; at < bytes.size() && isOpen(); at += m_splitSize) {
        writeAll(bytes.data() + at, std::min(m_splitSize, bytes.size() - at));
        std::this_thread::sleep_for(std::chrono::milliseconds(m_splitPauseMillis));
    }
}

void Connection::writeAll(const char* data, size_t n) {
    while (n > 0 && isOpen()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // could end the server. send may also accept only part of the data, hence the loop.
        const ssize_t written = send(m_fd, data, n, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            log("write failed, closing");
            close();
            return;
        }
        data += written;
        n -= static_cast<size_t>(written);
    }
}

} // namespace devserver
