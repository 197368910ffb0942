#pragma once
// A two-level map of used and free slots. Level 1 holds one bit per slot (1 = used);
// level 2 holds one bit per level-1 word (1 = that word is known to be full), set lazily
// by the search and cleared when a slot of the word is freed, so a search skips a full
// group of 1024 slots with one word test.
#include <cstddef>
#include <cstdint>

namespace stage {

class Bitmap {
public:
    Bitmap() = default;
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Bytes of storage for a map of bitCount slots: its level-1 words followed by its
    // level-2 words.
    static size_t getSize(int bitCount);

    // bitCount must be a multiple of 32. Uses storage (getSize(bitCount) bytes) when
    // given, else owns a block of its own. The slots of a previous map keep their state.
    bool init(int bitCount, void* storage = nullptr);

    void useBit(int i);
    void cancelBit(int i);
    bool checkBit(int i) const;
    // The lowest free slot, or -1 when every slot is used.
    int matchBit();
    // The number of used slots.
    int countBit() const;

    int bitCount() const { return m_bitCount; }
    // The level-2 word g (tests look at the lazy full marks).
    uint32_t level2Word(int g) const { return m_level2[g]; }

private:
    static int level1Words(int bitCount) { return (bitCount >> 5) + 1; }
    static int level2Words(int bitCount) { return (level1Words(bitCount) >> 5) + 1; }
    // The first free slot of words [first, first + count), or -1.
    int firstClearIn(int first, int count) const;

    uint32_t* m_level1 = nullptr;
    uint32_t* m_level2 = nullptr;
    int m_bitCount = 0;
    uint32_t* m_own = nullptr;
};

} // namespace stage
