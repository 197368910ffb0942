#pragma once
// The record that threads pass to each other: C-string keys, each holding a 32-bit
// integer or an owned byte block. Keys are unique and never removed; entries keep their
// insertion order. Not thread-safe: one thread fills it, hands it over, and the receiver
// releases it.
#include <cstdint>

namespace QnNsThread {

// One entry. The block's size is kept so that a record holding blocks can be cloned.
struct QnMap {
    int key;        // offset of the key's first byte in the key pool
    intptr_t value; // the integer, or the address of the block
    bool isBlock;
    int blockSize;
};

class QnThreadDict {
public:
    static QnThreadDict* dictQuest();

    virtual ~QnThreadDict();
    // A new record with the same keys in the same order, values and copies of the blocks.
    virtual QnThreadDict* clone();
    virtual void release();
    // Stores value under key, freeing a block it held. True when the key was new.
    virtual bool input(const char* key, int value);
    // The integer under key; false and 0 when the key is missing or holds a block.
    virtual bool visit(const char* key, int& out);
    // Stores a copy of size bytes under key, freeing a block it held. True when the key
    // was new.
    virtual bool input_buf(const char* key, void* data, int size);
    // The block under key (still owned by the record, valid until the entry is
    // overwritten or the record released); false and null when missing or an integer.
    virtual bool visit_buf(const char* key, void*& out);

    QnMap* findKey(const char* key);
    QnMap* makeKey(const char* key);

    int getEntryCount() const { return m_nEntryCount; }
    int getEntryCapacity() const { return m_nEntryCapacity; }
    int getKeyPoolCapacity() const { return m_nKeyCapacity; }

    QnThreadDict(const QnThreadDict&) = delete;
    QnThreadDict& operator=(const QnThreadDict&) = delete;

private:
    QnThreadDict();
    static void freeBlock(QnMap& entry);

    char* m_pKeys;
    int m_nKeyCapacity = kKeyPoolStep;
    int m_nKeyUsed = 0;
    QnMap* m_pEntries;
    int m_nEntryCapacity = kEntryStep;
    int m_nEntryCount = 0;

    // Growth steps of the key pool (bytes) and of the entry array.
    static constexpr int kKeyPoolStep = 256;
    static constexpr int kEntryStep = 64;
};

} // namespace QnNsThread
