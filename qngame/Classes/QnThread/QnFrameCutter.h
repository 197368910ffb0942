#pragma once
// Cuts a received byte stream into frames. A frame's bytes stay where they were read
// until the frame is complete; the read position only moves forward during a pass, and
// the incomplete tail is moved to the front once per pass. So the cost follows the bytes
// received, however many frames one read brings.
#include "QnThread/MessageHead.h"
#include "QnThread/MessageObj.h"
#include "QnThread/QnConnectionState.h"
#include "QnThread/QnScramble.h"

#include <cstdint>
#include <cstring>

namespace QnNsThread {

inline void qnPutLittleEndian(char* p, int value) {
    const auto v = static_cast<uint32_t>(value);
    p[0] = static_cast<char>(v);
    p[1] = static_cast<char>(v >> 8);
    p[2] = static_cast<char>(v >> 16);
    p[3] = static_cast<char>(v >> 24);
}

// Cuts every complete frame out of the first size bytes of obj's byte string. For each,
// out (at least kQnFrameMaxLength + 1 bytes) receives the length and type as
// little-endian integers, the unscrambled body and one zero byte, and
// deliver(out, length, type) is called. Afterwards the incomplete tail starts the byte
// string and size is its length; a head parsed from it stays pending in obj.
// Returns false at a length field below 8 or above kQnFrameMaxLength; the bytes from that
// head on are left as they are.
template <class Deliver>
bool qnCutFrames(MessageObj& obj, int& size, char* out, int modulus, Deliver&& deliver) {
    char* data = obj.GetByteStr();
    obj.SetReadPosition(0);
    bool sound = true;
    for (;;) {
        const int position = obj.GetReadPosition();
        const int available = size - position;
        if (!obj.CheckHeadComplete()) {
            if (!obj.CheckHeadEnough(available))
                break;
            obj.ParseHeadByBuffer(data + position);
            const int length = obj.GetHead()->GetLength();
            if (length < MessageHead::HEAD_LENGTH || length > kQnFrameMaxLength) {
                sound = false;
                break;
            }
        }
        const int length = obj.GetHead()->GetLength();
        if (available < length)
            break;
        const int type = obj.GetHead()->GetType();
        qnPutLittleEndian(out, length);
        qnPutLittleEndian(out + 4, type);
        qnScrambleCopy(out + MessageHead::HEAD_LENGTH, data + position + MessageHead::HEAD_LENGTH,
                       length - MessageHead::HEAD_LENGTH, qnScrambleKey(length, modulus));
        out[length] = 0;
        deliver(static_cast<const char*>(out), length, type);
        obj.SetReadPosition(position + length);
        obj.NextFrame();
    }
    const int consumed = obj.GetReadPosition();
    if (consumed > 0) {
        std::memmove(data, data + consumed, size - consumed);
        size -= consumed;
        obj.SetReadPosition(0);
    }
    return sound;
}

} // namespace QnNsThread
