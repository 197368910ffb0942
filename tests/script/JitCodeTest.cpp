// Scrambled bytecode: what jit_decode changes and what it leaves, and the packaging
// tool's files loading in a real LuaJIT state.
#include "script_support/JitCode.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <lua.hpp>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The cases cover the scrambler at three levels: in-memory buffers passed to jit_encode and
// jit_decode, the key setter, and the packaging tool's output loaded into a real Lua state. Both
// functions change the buffer in place and return 1 if they changed it, otherwise 0. Inputs are
// built here by XORing the bytecode signature with the current key, lowest byte first, so the
// expectations hold for whichever key is set. Bytes after the signature keep the filler 0x20.
Bytes scrambledSignature(size_t length) {
    Bytes b(length, 0x20);
    uint32_t key = getJitScrambleKey();
    const unsigned char signature[3] = {0x1B, 'L', 'J'};
    for (size_t i = 0; i < 3 && i < length; ++i)
        b[i] = signature[i] ^ static_cast<unsigned char>(key >> (8 * i));
    return b;
}

TEST(JitCodeTest, DecodeChangesOnlyCompleteWordsOfScrambledBuffers) {
    uint32_t key = getJitScrambleKey();
    struct Case {
        const char* name;
        Bytes input;
        // Expected return value of jit_decode: 1 when the buffer was decoded, 0 when it was left
        // alone.
        int changed;
        // Length of the decoded prefix, which is the size rounded down to a multiple of four: 7
        // bytes give 4, 8 give 8. The three-byte case has the scrambled signature but no complete
        // word, so nothing changes.
        size_t changedBytes;
    } cases[] = {
        {"three bytes", scrambledSignature(3), 0, 0},
        {"seven bytes", scrambledSignature(7), 1, 4},
        {"eight bytes", scrambledSignature(8), 1, 8},
        {"plain source", Bytes{'p', 'r', 'i', 'n', 't', '(', '1', ')'}, 0, 0},
        {"plain bytecode", Bytes{0x1B, 'L', 'J', 2, 0, 0, 0}, 0, 0},
        {"empty", Bytes{}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = c.input;
        EXPECT_EQ(c.changed, jit_decode(b.data(), b.size()));
        for (size_t i = 0; i < b.size(); ++i) {
            unsigned char expected = c.input[i];
            // The four key bytes repeat along the buffer, so byte 5 is XORed with key >> 8. Bytes
            // past the last complete word must equal the input.
            if (i < c.changedBytes)
                expected ^= static_cast<unsigned char>(key >> (8 * (i % 4)));
            EXPECT_EQ(expected, b[i]) << "byte " << i;
        }
    }
    // Decoded data starts with the bytecode signature.
    Bytes b = scrambledSignature(7);
    jit_decode(b.data(), b.size());
    EXPECT_EQ((Bytes{0x1B, 'L', 'J'}), Bytes(b.begin(), b.begin() + 3));
}

TEST(JitCodeTest, EncodeTakesOnlyPlainBytecodeAndDecodeRestoresIt) {
    for (size_t length = 0; length < 12; ++length) {
        Bytes plain(length);
        for (size_t i = 0; i < length; ++i)
            plain[i] = static_cast<unsigned char>(i * 37 + 5);
        if (length >= 3)
            plain[0] = 0x1B, plain[1] = 'L', plain[2] = 'J';
        Bytes b = plain;
        int changed = jit_encode(b.data(), b.size());
        // Length 3 already carries the full signature but no complete word, so encoding starts at
        // 4. The decode below must report the same value, which shows that a buffer left plain is
        // not decoded either.
        EXPECT_EQ(length >= 4 ? 1 : 0, changed) << length;
        EXPECT_EQ(changed, jit_decode(b.data(), b.size())) << length;
        EXPECT_EQ(plain, b) << length;
    }
    Bytes source{'-', '-', ' ', 'x', '\n'};
    EXPECT_EQ(0, jit_encode(source.data(), source.size()));
}

TEST(JitCodeTest, KeysThatWouldKeepTheSignatureAreRefused) {
    uint32_t key = getJitScrambleKey();
    // The low three bytes of this key are zero, so XOR would leave 0x1B 'L' 'J' intact and
    // scrambled data would look like plain bytecode. The key 0x01 is enough, since it turns 0x1B
    // into 0x1A.
    EXPECT_FALSE(setJitScrambleKey(0x7F000000u));
    EXPECT_EQ(key, getJitScrambleKey());
    EXPECT_TRUE(setJitScrambleKey(0x01u));
    EXPECT_EQ(0x01u, getJitScrambleKey());
    // The key outlives this test, and the tool's output is later decoded with it, so it has to be
    // put back.
    EXPECT_TRUE(setJitScrambleKey(key));
}

// lua_dump may deliver the chunk in several pieces, so each is appended; returning 0 tells it to
// go on.
int dumpWriter(lua_State*, const void* p, size_t size, void* out) {
    auto* bytes = static_cast<const unsigned char*>(p);
    static_cast<Bytes*>(out)->insert(static_cast<Bytes*>(out)->end(), bytes, bytes + size);
    return 0;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(JitCodeTest, ToolOutputLoadsAfterDecode) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(0, luaL_loadstring(L, "local a, b = ... return (a or 20) + (b or 22)"));
    Bytes bytecode;
    lua_dump(L, dumpWriter, &bytecode);
    lua_pop(L, 1);

    std::string dir = std::string(QN_BINARY_DIR) + "/tests/script";
    std::string in = dir + "/jit_plain.raw", out = dir + "/jit_scrambled.lua";
    // The temporary stream closes at the end of this statement, so the data is on disk before the
    // tool reads it.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytecode.data()),
               static_cast<std::streamsize>(bytecode.size()));
    std::string command = std::string(QN_JITCODE_TOOL) + " " + in + " " + out;
    ASSERT_EQ(0, system(command.c_str()));
    // Plain sources are refused: packaging must not ship them as if compiled.
    std::string refused =
        std::string(QN_JITCODE_TOOL) + " " + __FILE__ + " " + out + ".x 2>/dev/null";
    EXPECT_NE(0, system(refused.c_str()));

    Bytes packaged = readFile(out);
    ASSERT_EQ(bytecode.size(), packaged.size());
    EXPECT_NE(bytecode, packaged);
    // A failed load pushes an error message, which the pop below removes.
    EXPECT_NE(0, luaL_loadbuffer(L, reinterpret_cast<const char*>(packaged.data()), packaged.size(),
                                 "x"));
    lua_pop(L, 1);
    EXPECT_EQ(1, jit_decode(packaged.data(), packaged.size()));
    EXPECT_EQ(bytecode, packaged);
    ASSERT_EQ(0, luaL_loadbuffer(L, reinterpret_cast<const char*>(packaged.data()), packaged.size(),
                                 "x"));
    // Called without arguments, a and b are nil, so the chunk returns 20 + 22.
    ASSERT_EQ(0, lua_pcall(L, 0, 1, 0));
    EXPECT_EQ(42, lua_tointeger(L, -1));
    lua_close(L);
}

} // namespace
