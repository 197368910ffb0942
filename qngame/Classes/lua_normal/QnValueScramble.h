#pragma once
// The value scramblers of the scripts. encode_var rotates every 32-bit little-endian
// word right by k (a trailing group of t bytes by k mod 8t within its 8t bits) and
// decode_var rotates back. The text scrambler shifts alphanumerics by position.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kDefaultVarRotation = 13;

int getVarRotation();
// k must lie in 1..31 and be the same wherever values are decoded.
void setVarRotation(int k);

void QnEncodeVarBytes(unsigned char* bytes, size_t length);
void QnDecodeVarBytes(unsigned char* bytes, size_t length);

// Numbers as the bit patterns of doubles. The script runtime keeps only one NaN bit
// pattern, so a rotation that lands on any other NaN is applied again until the
// pattern is one the runtime keeps (cycle walking). Where one rotation suffices the
// result is the plain rotation; decoding walks back the same way, so decoding an
// encoded number always gives back the number.
constexpr uint64_t kScriptNaNBits = 0xfff8000000000000ull;
bool QnIsScriptNumber(uint64_t bits);
uint64_t QnEncodeVarNumber(uint64_t bits);
uint64_t QnDecodeVarNumber(uint64_t bits);

// Over the alphabet 0-9, A-Z, a-z; the length ends at the first zero byte.
std::string QnEncodeStr(const char* s);
std::string QnDecodeStr(const char* s);
