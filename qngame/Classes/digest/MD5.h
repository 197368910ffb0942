#pragma once
// MD5 message digest (RFC 1321) and HMAC-MD5 (RFC 2104), exported with C linkage for the
// game's Java part and tools. The update scene uses MDFile to check downloads.
#include <cstddef>

#define QN_EXPORT __attribute__((visibility("default")))

extern "C" {

typedef struct {
    unsigned int state[4]; // A, B, C, D
    unsigned int count[2]; // bits processed, modulo 2^64, low word first
    unsigned char buffer[64];
} MD5_CTX;

QN_EXPORT void MD5Init(MD5_CTX* context);
QN_EXPORT void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int inputLen);
QN_EXPORT void MD5Final(unsigned char digest[16], MD5_CTX* context);

// The digest of a zero-terminated string, of a buffer, and of a whole file. Each writes
// the 32 lower-case hex digits and a terminating zero to hex (33 bytes). MDFile returns 0
// when the file cannot be read, else 1.
QN_EXPORT void MDString(const char* string, char hex[33]);
QN_EXPORT void MDBuffer(const unsigned char* buffer, size_t length, char hex[33]);
QN_EXPORT int MDFile(const char* filename, char hex[33]);

// HMAC-MD5 of text under key; digest receives 16 bytes.
QN_EXPORT void hmac_md5(const unsigned char* text, int text_len, const unsigned char* key,
                        int key_len, unsigned char digest[16]);
}
