/*
 * Checks the MD5 and HMAC-MD5 functions against published vectors. Each MD5 message goes through
 * three routes that must agree: the whole string, single-byte updates of a context, and a file
 * read by path. The HMAC cases pass explicit lengths instead of relying on a terminator. Raw
 * digests are turned into hex text before they are compared.
 */
#include "digest/MD5.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Two lower-case digits per byte with a leading zero, so 0x0b becomes "0b"; the third char of the
// buffer holds the terminator.
std::string hexOf(const unsigned char* bytes, size_t n) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

} // namespace

// The test suite of RFC 1321, through every entry that takes the message.
TEST(DigestTest, Md5TestSuite) {
    const struct {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // mkstemp writes the chosen name into this array, so it must be writable. Only the name is
    // needed afterwards, hence the immediate close.
    char path[] = "/tmp/qn_md5_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // 32 hex digits and the terminator.
        char hex[33];
        MDString(c.message, hex);
        EXPECT_STREQ(hex, c.digest);

        // Fed one byte at a time, the block boundaries fall everywhere.
        MD5_CTX context;
        MD5Init(&context);
        // The empty message makes no update at all, while the 80-byte one crosses the 64-byte
        // block boundary.
        for (const char* p = c.message; *p; ++p)
            MD5Update(&context, reinterpret_cast<const unsigned char*>(p), 1);
        unsigned char digest[16];
        MD5Final(digest, &context);
        EXPECT_EQ(hexOf(digest, 16), c.digest);

        // Opening with "wb" drops the previous message, and closing flushes this one before MDFile
        // reads it.
        FILE* file = fopen(path, "wb");
        fputs(c.message, file);
        fclose(file);
        ASSERT_EQ(MDFile(path, hex), 1);
        EXPECT_STREQ(hex, c.digest);
    }
    unlink(path);
    // A file that cannot be opened returns 0 and must leave the caller's buffer alone.
    char hex[33] = "unchanged";
    EXPECT_EQ(MDFile("/nonexistent/qn_md5", hex), 0);
    EXPECT_STREQ(hex, "unchanged");
}

// The test vectors of RFC 2104, and a key longer than a block (RFC 2202 case 6).
TEST(DigestTest, HmacMd5Vectors) {
    // The 80-byte key exceeds the 64-byte block, so HMAC hashes it first and uses the digest as
    // the key.
    const std::string key1(16, '\x0b'), key3(16, '\xaa'), data3(50, '\xdd'), key6(80, '\xaa');
    const struct {
        std::string key;
        std::string data;
        const char* digest;
    } cases[] = {
        {key1, "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {key3, data3, "56be34521d144c88dbb8c733f0e8b3f6"},
        {key6, "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
    };
    for (const auto& c : cases) {
        unsigned char digest[16];
        hmac_md5(reinterpret_cast<const unsigned char*>(c.data.data()),
                 static_cast<int>(c.data.size()),
                 reinterpret_cast<const unsigned char*>(c.key.data()),
                 static_cast<int>(c.key.size()), digest);
        EXPECT_EQ(hexOf(digest, 16), c.digest) << c.data;
    }
}
