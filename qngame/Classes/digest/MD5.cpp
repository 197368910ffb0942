/*
 * Computes MD5 digests of buffers, strings and files, and the HMAC-MD5 of a text under a key. A
 * digest takes MD5Init, then MD5Update as often as needed, then MD5Final, which clears the
 * context, so it must be initialised again before reuse. Between calls the context carries the
 * four state words, the message length in bits as two 32-bit halves, and the bytes that do not yet
 * fill a 64-byte block. The functions with a hex parameter write 32 lowercase digits and a
 * terminator, so it needs room for 33 characters.
 */
#include "digest/MD5.h"

#include <cstdio>
#include <cstring>

namespace {

// The padding is a single 1 bit followed by zeros; the elements not listed here are zero. MD5Final
// uses between 1 and 64 bytes of it.
const unsigned char kPadding[64] = {0x80};

// n must lie between 1 and 31, as a shift by 32 is undefined; the rounds use 4 to 23. Rotating
// 0x80000001 by 4 gives 0x00000018.
inline unsigned int rotateLeft(unsigned int x, int n) {
    return (x << n) | (x >> (32 - n));
}
// Picks bit by bit: y where x has a 1, z where it has a 0.
inline unsigned int F(unsigned int x, unsigned int y, unsigned int z) {
    return (x & y) | (~x & z);
}
// The same choice with z as the selector: x where z has a 1, y where it has a 0.
inline unsigned int G(unsigned int x, unsigned int y, unsigned int z) {
    return (x & z) | (y & ~z);
}
inline unsigned int H(unsigned int x, unsigned int y, unsigned int z) {
    return x ^ y ^ z;
}
inline unsigned int I(unsigned int x, unsigned int y, unsigned int z) {
    return y ^ (x | ~z);
}

template <unsigned int (*Fn)(unsigned int, unsigned int, unsigned int)>
inline void step(unsigned int& a, unsigned int b, unsigned int c, unsigned int d, unsigned int x,
                 int s, unsigned int ac) {
    // The sums are meant to wrap modulo 2^32, which unsigned arithmetic guarantees for a 32-bit
    // int.
    a += Fn(b, c, d) + x + ac;
    a = rotateLeft(a, s) + b;
}

// Writes the low byte first whatever the machine's byte order: 0x67452301 becomes 01 23 45 67. len
// counts bytes and must be a multiple of 4.
void encode(unsigned char* output, const unsigned int* input, unsigned int len) {
    for (unsigned int i = 0, j = 0; j < len; i++, j += 4) {
        output[j] = static_cast<unsigned char>(input[i] & 0xff);
        output[j + 1] = static_cast<unsigned char>((input[i] >> 8) & 0xff);
        output[j + 2] = static_cast<unsigned char>((input[i] >> 16) & 0xff);
        output[j + 3] = static_cast<unsigned char>((input[i] >> 24) & 0xff);
    }
}

void transform(unsigned int state[4], const unsigned char block[64]) {
    unsigned int a = state[0], b = state[1], c = state[2], d = state[3], x[16];
    for (unsigned int i = 0, j = 0; j < 64; i++, j += 4)
        x[i] = static_cast<unsigned int>(block[j]) |
               (static_cast<unsigned int>(block[j + 1]) << 8) |
               (static_cast<unsigned int>(block[j + 2]) << 16) |
               (static_cast<unsigned int>(block[j + 3]) << 24);

    // Round 1
    step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
    // The arguments move round one place per step, so a, d, c and b are updated in turn, each from
    // the results just before it. The order of these lines is therefore part of the algorithm.
    step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
    step<F>(c, d, a, b, x[2], 17, 0x242070db);
    step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
    step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
    step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
    step<F>(c, d, a, b, x[6], 17, 0xa8304613);
    step<F>(b, c, d, a, x[7], 22, 0xfd469501);
    step<F>(a, b, c, d, x[8], 7, 0x698098d8);
    step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
    step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
    step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
    step<F>(a, b, c, d, x[12], 7, 0x6b901122);
    step<F>(d, a, b, c, x[13], 12, 0xfd987193);
    step<F>(c, d, a, b, x[14], 17, 0xa679438e);
    step<F>(b, c, d, a, x[15], 22, 0x49b40821);
    // Round 2
    step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
    // Step i of this round, counted from 0, takes word (5i + 1) mod 16: 1, 6, 11, 0 and so on.
    step<G>(d, a, b, c, x[6], 9, 0xc040b340);
    step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
    step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
    step<G>(d, a, b, c, x[10], 9, 0x02441453);
    step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
    step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
    step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
    step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
    step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
    step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
    step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
    step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
    step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);
    // Round 3
    step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
    // Here the word is (3i + 5) mod 16: 5, 8, 11, 14, 1.
    step<H>(d, a, b, c, x[8], 11, 0x8771f681);
    step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
    step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
    step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
    step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
    step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
    step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
    step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
    step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
    step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
    step<H>(b, c, d, a, x[6], 23, 0x04881d05);
    step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
    step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
    step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
    step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);
    // Round 4
    step<I>(a, b, c, d, x[0], 6, 0xf4292244);
    // Here the word is 7i mod 16: 0, 7, 14, 5, 12.
    step<I>(d, a, b, c, x[7], 10, 0x432aff97);
    step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
    step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
    step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
    step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
    step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
    step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
    step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
    step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    step<I>(c, d, a, b, x[6], 15, 0xa3014314);
    step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
    step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
    step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
    step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

    // Adding to the old state chains the blocks, so the digest depends on all blocks and their
    // order.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void toHex(const unsigned char digest[16], char hex[33]) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // The high half of the byte comes first: 0x3a gives "3a".
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 0x0f];
    }
    hex[32] = '\0';
}

} // namespace

extern "C" {

void MD5Init(MD5_CTX* context) {
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int inputLen) {
    // The bit count also tells how full the buffer is: after 70 bytes it is 560, and 6 bytes are
    // waiting.
    unsigned int index = (context->count[0] >> 3) & 0x3F;
    // A sum smaller than what was added has wrapped, which carries into the high half. The shift
    // by 3 loses the top three bits of inputLen, and the line after the carry adds them: 2^29
    // bytes add 0 here and 1 there.
    if ((context->count[0] += inputLen << 3) < (inputLen << 3))
        context->count[1]++;
    context->count[1] += inputLen >> 29;
    const unsigned int partLen = 64 - index;
    unsigned int i = 0;
    if (inputLen >= partLen) {
        memcpy(&context->buffer[index], input, partLen);
        transform(context->state, context->buffer);
        // With 6 bytes waiting and 200 coming in, 58 complete the buffer, the blocks at 58 and 122
        // are hashed straight from the input, and 14 bytes are left to store.
        for (i = partLen; i + 63 < inputLen; i += 64)
            transform(context->state, &input[i]);
        index = 0;
    }
    if (inputLen > i)
        memcpy(&context->buffer[index], &input[i], inputLen - i);
}

void MD5Final(unsigned char digest[16], MD5_CTX* context) {
    unsigned char bits[8];
    // The length has to be saved before padding, because MD5Update counts the padding too.
    encode(bits, context->count, 8);
    const unsigned int index = (context->count[0] >> 3) & 0x3f;
    // Fills up to byte 56 of a block, leaving 8 for the length. With 10 bytes waiting that takes
    // 46; with 60 there is no room left, so 60 more run into the next block.
    const unsigned int padLen = (index < 56) ? (56 - index) : (120 - index);
    MD5Update(context, kPadding, padLen);
    MD5Update(context, bits, 8);
    encode(digest, context->state, 16);
    memset(context, 0, sizeof(*context));
}

void MDBuffer(const unsigned char* buffer, size_t length, char hex[33]) {
    MD5_CTX context;
    MD5Init(&context);
    // MD5Update counts in unsigned int; feed larger buffers in pieces.
    while (length > 0) {
        const unsigned int piece =
            length > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(length);
        MD5Update(&context, buffer, piece);
        buffer += piece;
        length -= piece;
    }
    unsigned char digest[16];
    MD5Final(digest, &context);
    toHex(digest, hex);
}

// Hashes up to the first zero byte; string must not be null.
void MDString(const char* string, char hex[33]) {
    MDBuffer(reinterpret_cast<const unsigned char*>(string), strlen(string), hex);
}

int MDFile(const char* filename, char hex[33]) {
    FILE* file = filename ? fopen(filename, "rb") : nullptr;
    if (!file)
        return 0;
    MD5_CTX context;
    MD5Init(&context);
    unsigned char buffer[64 * 1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        MD5Update(&context, buffer, static_cast<unsigned int>(n));
    // fread gives 0 both at the end and on an error, so the stream must be asked before it is
    // closed.
    const bool failed = ferror(file) != 0;
    fclose(file);
    unsigned char digest[16];
    MD5Final(digest, &context);
    // A read error returns 0 with hex untouched, so the digest of a partly read file is not
    // reported.
    if (failed)
        return 0;
    toHex(digest, hex);
    return 1;
}

void hmac_md5(const unsigned char* text, int text_len, const unsigned char* key, int key_len,
              unsigned char digest[16]) {
    unsigned char keyDigest[16];
    // A key longer than the block is replaced by its digest.
    if (key_len > 64) {
        MD5_CTX keyContext;
        MD5Init(&keyContext);
        MD5Update(&keyContext, key, static_cast<unsigned int>(key_len));
        MD5Final(keyDigest, &keyContext);
        key = keyDigest;
        key_len = 16;
    }
    unsigned char ipad[64] = {0}, opad[64] = {0};
    if (key_len > 0) {
        // A shorter key is padded with zeros to the 64-byte block; an empty one leaves both pads
        // zero before the XOR.
        memcpy(ipad, key, static_cast<size_t>(key_len));
        memcpy(opad, key, static_cast<size_t>(key_len));
    }
    for (int i = 0; i < 64; i++) {
        ipad[i] ^= 0x36;
        opad[i] ^= 0x5c;
    }
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, ipad, 64);
    // A negative length counts as an empty text.
    MD5Update(&context, text, static_cast<unsigned int>(text_len > 0 ? text_len : 0));
    MD5Final(digest, &context);
    MD5Init(&context);
    MD5Update(&context, opad, 64);
    // digest holds the inner hash at this point; it is hashed behind the outer pad and then
    // overwritten with the final result.
    MD5Update(&context, digest, 16);
    MD5Final(digest, &context);
}
}
