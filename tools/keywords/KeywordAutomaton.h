#pragma once
// Compiles a keyword list into the block that the chat filter scans with: a state
// machine over bytes in which every listed keyword that ends at a byte is reported at
// that byte, without backing up. Layout (32-bit little-endian unless noted):
//   header       state count S, transition count T
//   root table   256 values: the next value for a byte from a state without a
//                transition for it
//   state table  S entries: low 8 bits the state's transition count (signed),
//                upper 24 bits the offset of its first transition
//   transitions  T bytes, grouped per state, padded to a multiple of 8
//   targets      T unsigned 16-bit values parallel to the transition bytes
// A value below 0xFF00 is a state; 0xFF00 + n means a keyword of n bytes ends here.
#include <string>
#include <vector>

namespace keywords {

// Most transitions one state can hold (its count is a signed byte) and most states a
// 16-bit target can name.
constexpr int kMaxTransitionsPerState = 127;
constexpr int kMaxStates = 0xFF00;
constexpr int kMaxKeywordLength = 255;

struct KeywordBlock {
    std::vector<unsigned char> bytes;
    int states = 0;
    int transitions = 0;
};

// Splits a list of one keyword a line (LF or CR LF line ends); blank lines are
// skipped. Fails on a line that is not UTF-8, holds a zero byte or is longer than 255
// bytes, naming the line.
bool readKeywordList(const std::string& text, std::vector<std::string>* keywords,
                     std::string* error);

// Builds the block. Keywords that contain a shorter keyword can never be reported
// (the shorter one is found first) and add no states. Fails when the list needs more
// states or transitions per state than the layout can hold.
bool compileKeywordBlock(const std::vector<std::string>& keywords, KeywordBlock* block,
                         std::string* error);

} // namespace keywords
