// The frame cutter fed a byte stream in reads of fuzzer-chosen sizes, as the receive
// thread feeds it. Whatever the reads, it must deliver exactly the frames that a plain
// parse of the whole stream finds, stop at the first length out of range, and never
// touch memory outside its buffers.
#include "QnThread/QnFrameCutter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace QnNsThread;

namespace {

constexpr int kModulus = 251;

struct Frame {
    int length;
    int type;
    std::string body; // unscrambled
};

uint32_t bigEndian(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The frames of the whole stream, and whether it stops at a bad length.
std::vector<Frame> plainParse(const std::vector<unsigned char>& stream, bool& bad) {
    std::vector<Frame> frames;
    bad = false;
    size_t at = 0;
    while (stream.size() - at >= 8) {
        const auto length = static_cast<int32_t>(bigEndian(&stream[at]));
        if (length < 8 || length > kQnFrameMaxLength) {
            bad = true;
            break;
        }
        if (stream.size() - at < static_cast<size_t>(length))
            break;
        Frame frame{length, static_cast<int32_t>(bigEndian(&stream[at + 4])), ""};
        for (int i = 8; i < length; ++i)
            frame.body += static_cast<char>(stream[at + i] ^ (length % kModulus));
        frames.push_back(frame);
        at += static_cast<size_t>(length);
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first bytes choose the read sizes (cycled), the rest is the stream.
    if (size < 2)
        return 0;
    const size_t sizeCount = 1 + data[0] % 8;
    if (size < 1 + sizeCount)
        return 0;
    std::vector<int> readSizes;
    for (size_t i = 0; i < sizeCount; ++i)
        readSizes.push_back(1 + data[1 + i] * 97);
    const std::vector<unsigned char> stream(data + 1 + sizeCount, data + size);

    bool expectBad = false;
    const std::vector<Frame> expected = plainParse(stream, expectBad);

    static char received[kQnFrameMaxLength];
    static char out[kQnDeliverBufferSize];
    MessageObj message;
    message.SetByteStr(received);
    int held = 0;
    size_t at = 0, delivered = 0, reads = 0;
    bool bad = false;
    auto check = [&](const char* frame, int length, int type) {
        if (delivered >= expected.size())
            std::abort();
        const Frame& want = expected[delivered++];
        int32_t littleLength, littleType;
        std::memcpy(&littleLength, frame, 4);
        std::memcpy(&littleType, frame + 4, 4);
        if (length != want.length || type != want.type || littleLength != length ||
            littleType != type || frame[length] != 0 ||
            std::memcmp(frame + 8, want.body.data(), want.body.size()) != 0)
            std::abort();
    };
    while (at < stream.size() && !bad) {
        const int room = kQnFrameMaxLength - held;
        if (room <= 0)
            std::abort(); // the buffer can never stay full
        const int n = std::min<int>(
            {readSizes[reads++ % readSizes.size()], room, static_cast<int>(stream.size() - at)});
        std::memcpy(received + held, stream.data() + at, static_cast<size_t>(n));
        at += static_cast<size_t>(n);
        held += n;
        bad = !qnCutFrames(message, held, out, kModulus, check);
    }
    if (delivered != expected.size() || bad != expectBad)
        std::abort();
    return 0;
}
