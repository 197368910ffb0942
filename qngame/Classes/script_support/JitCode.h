#pragma once
// Scrambled LuaJIT bytecode. Packaged scripts may be bytecode whose 32-bit words were
// XORed with a scramble key; the loaders restore them with jit_decode before loading.
// jit_encode serves the packaging tool. Plain sources and plain bytecode pass through.
#include <cstddef>
#include <cstdint>

// The key the packaging tool uses unless told otherwise; both sides must agree.
constexpr uint32_t kDefaultJitScrambleKey = 0x5AC3E7A1u;

uint32_t getJitScrambleKey();
// Refuses (false) a key whose low three bytes are all zero: scrambled files would
// then look like plain bytecode.
bool setJitScrambleKey(uint32_t key);

// Each returns 1 when it changed the buffer, else 0.
int jit_encode(unsigned char* bytes, size_t length);
int jit_decode(unsigned char* bytes, size_t length);
