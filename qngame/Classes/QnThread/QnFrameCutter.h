#pragma once
// Cuts a received byte stream into frames. A frame's bytes stay where they were read
// until the frame is complete; the read position only moves forward during a pass, and
// the incomplete tail is moved to the front once per pass. So the cost follows the bytes
// received, however many frames one read brings.
#include "QnThread/MessageHead.h"
#include "QnThread/MessageObj.h"
#include "QnThread/QnFrameLimits.h"
#include "QnThread/QnScramble.h"

#include <cstdint>
#include <cstring>

namespace QnNsThread {

inline void qnPutLittleEndian(char* p, int value) {
    auto v = static_cast<uint32_t>(value);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    std::memcpy(p, &v, sizeof(v));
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
    // A division per frame would cost more than the rest of a small frame: frames of one
    // length share their key.
    int keyLength = -1;
    unsigned char key = 0;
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
        if (length != keyLength) {
            keyLength = length;
            key = qnScrambleKey(length, modulus);
        }
        qnPutLittleEndian(out, length);
        qnPutLittleEndian(out + 4, type);
        qnScrambleCopy(out + MessageHead::HEAD_LENGTH, data + position + MessageHead::HEAD_LENGTH,
                       length - MessageHead::HEAD_LENGTH, key);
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
