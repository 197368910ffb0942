/*
 * Finds, takes and gives back numbered slots kept as bits. matchBit only reports a free slot: the
 * caller follows it with useBit, or the next search returns the same one. A level-2 mark is set
 * only after a scan has seen its word full, and cancelBit takes it back, so a set mark can be
 * relied on while a clear one may just be out of date. init must run before a slot is used, freed,
 * checked or searched for.
 */
#include "memory/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "stage/base/Assert.h"

namespace stage {

namespace {

// Lowest clear bit of a word that is not all ones, found by halving.
int lowestClearBit(uint32_t word) {
    // For the word 0x7 the halves of 16, 8 and 4 bits each hold a free bit, the low 2 bits hold
    // none (bit = 2), nor does the next one (bit = 3), so the result is 3.
    uint32_t free = ~word;
    int bit = 0;
    for (int width = 16; width > 0; width >>= 1) {
        uint32_t low = free & ((1u << width) - 1u);
        if (low == 0) {
            free >>= width;
            bit += width;
        }
    }
    return bit;
}

} // namespace

Bitmap::~Bitmap() {
    delete[] m_own;
}

size_t Bitmap::getSize(int bitCount) {
    // 64 slots take 3 level-1 words and 1 level-2 word, 16 bytes. The rounding up leaves at least
    // one word on each level even for 0 slots.
    return static_cast<size_t>(level1Words(bitCount) + level2Words(bitCount)) * 4;
}

bool Bitmap::init(int bitCount, void* storage) {
    STAGE_ASSERT(bitCount >= 0 && bitCount % 32 == 0, "!!");
    // The old words are kept aside first: the new storage may be the old one.
    std::vector<uint32_t> oldLevel1, oldLevel2;
    if (m_level1) {
        oldLevel1.assign(m_level1, m_level1 + level1Words(m_bitCount));
        oldLevel2.assign(m_level2, m_level2 + level2Words(m_bitCount));
    }
    const size_t bytes = getSize(bitCount);
    uint32_t* words = static_cast<uint32_t*>(storage);
    uint32_t* own = nullptr;
    if (!words) {
        own = new uint32_t[bytes / 4];
        words = own;
    }
    std::memset(words, 0, bytes);
    m_level1 = words;
    m_level2 = words + level1Words(bitCount);
    // A smaller map keeps only the words that still fit.
    std::copy_n(oldLevel1.begin(), std::min<size_t>(oldLevel1.size(), level1Words(bitCount)),
                m_level1);
    std::copy_n(oldLevel2.begin(), std::min<size_t>(oldLevel2.size(), level2Words(bitCount)),
                m_level2);
    m_bitCount = bitCount;
    // With caller storage own is null, so a block owned from an earlier init is freed here; the
    // caller's storage is never deleted by this class.
    if (own != m_own) {
        delete[] m_own;
        m_own = own;
    }
    return true;
}

void Bitmap::useBit(int i) {
    STAGE_ASSERT(m_level1 && i >= 0 && i < m_bitCount, "bit out of range!");
    m_level1[i >> 5] |= 1u << (i & 31);
}

void Bitmap::cancelBit(int i) {
    STAGE_ASSERT(m_level1 && i >= 0 && i < m_bitCount, "bit out of range!");
    m_level1[i >> 5] &= ~(1u << (i & 31));
    // The mark must fall with the bit, or matchBit would go on skipping a group that has room
    // again.
    m_level2[i >> 10] &= ~(1u << ((i >> 5) & 31));
}

bool Bitmap::checkBit(int i) const {
    STAGE_ASSERT(m_level1 && i >= 0 && i < m_bitCount, "bit out of range!");
    return (m_level1[i >> 5] >> (i & 31)) & 1u;
}

int Bitmap::firstClearIn(int first, int count) const {
    for (int w = first; w < first + count; ++w) {
        if (m_level1[w] != 0xffffffffu)
            return w * 32 + lowestClearBit(m_level1[w]);
    }
    return -1;
}

int Bitmap::matchBit() {
    STAGE_ASSERT(m_level1, "no bitmap!");
    const int groups = m_bitCount >> 10;
    for (int g = 0; g < groups; ++g) {
        if (m_level2[g] == 0xffffffffu)
            continue;
        int slot = firstClearIn(g * 32, 32);
        if (slot >= 0)
            return slot;
        m_level2[g] = 0xffffffffu;
    }
    const int rest = (m_bitCount >> 5) & 31;
    if (rest == 0)
        return -1;
    // The last, partial group has only rest words, so its full mark is the low rest bits: 96 slots
    // give rest 3 and mask 7.
    const uint32_t mask = (1u << rest) - 1u;
    if (m_level2[groups] != mask) {
        int slot = firstClearIn(groups * 32, rest);
        if (slot >= 0)
            return slot;
    }
    m_level2[groups] = mask;
    return -1;
}

int Bitmap::countBit() const {
    int count = 0;
    for (int w = 0; w < (m_bitCount >> 5); ++w)
        count += __builtin_popcount(m_level1[w]);
    return count;
}

} // namespace stage
