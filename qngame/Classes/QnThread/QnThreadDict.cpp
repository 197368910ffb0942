/*
 * Stores a record in two growing arrays: a pool of zero-terminated keys laid end to end, and a
 * table of entries that refer to it by offset. input and input_buf look the key up by linear
 * search, append an entry when it is missing, drop the block it held and then write the value.
 * Blocks are copied on the way in and freed with the record, whereas visit_buf lends the stored
 * pointer without copying.
 */
#include "QnThread/QnThreadDict.h"

#include "stage/base/Assert.h"

#include <cstdlib>
#include <cstring>

namespace QnNsThread {
namespace {
// Unused slots must read as holding no block, because a slot fresh from makeKey goes straight to
// freeBlock.
const QnMap kEmptyEntry = {0, 0, false, 0};

void* copyBlock(const void* data, int size) {
    // malloc(0) may give null, which would read as "no block".
    void* block = std::malloc(size > 0 ? size : 1);
    STAGE_ASSERT(block, "out of memory");
    if (size > 0)
        std::memcpy(block, data, size);
    return block;
}
} // namespace

QnThreadDict* QnThreadDict::dictQuest() {
    return new QnThreadDict();
}

QnThreadDict::QnThreadDict()
    : m_pKeys(static_cast<char*>(std::malloc(kKeyPoolStep))),
      m_pEntries(static_cast<QnMap*>(std::malloc(sizeof(QnMap) * kEntryStep))) {
    STAGE_ASSERT(m_pKeys && m_pEntries, "out of memory");
    for (int i = 0; i < m_nEntryCapacity; ++i)
        m_pEntries[i] = kEmptyEntry;
}

QnThreadDict::~QnThreadDict() {
    for (int i = 0; i < m_nEntryCount; ++i)
        freeBlock(m_pEntries[i]);
    std::free(m_pEntries);
    std::free(m_pKeys);
}

void QnThreadDict::release() {
    delete this;
}

void QnThreadDict::freeBlock(QnMap& entry) {
    if (!entry.isBlock)
        return;
    std::free(reinterpret_cast<void*>(entry.value));
    entry.value = 0;
    entry.isBlock = false;
    entry.blockSize = 0;
}

// The returned pointer lasts only until makeKey grows the table.
QnMap* QnThreadDict::findKey(const char* key) {
    STAGE_ASSERT(key, "null key");
    for (int i = 0; i < m_nEntryCount; ++i) {
        if (std::strcmp(m_pKeys + m_pEntries[i].key, key) == 0)
            return &m_pEntries[i];
    }
    return nullptr;
}

// Appends without looking for a duplicate, so callers must first have had null from findKey.
QnMap* QnThreadDict::makeKey(const char* key) {
    STAGE_ASSERT(key, "null key");
    if (m_nEntryCount + 1 > m_nEntryCapacity) {
        // With 64 entries in use, the 65th key gives 64 + 64 = 128 slots.
        const int capacity = m_nEntryCount + kEntryStep;
        auto* entries = static_cast<QnMap*>(std::malloc(sizeof(QnMap) * capacity));
        STAGE_ASSERT(entries, "out of memory");
        for (int i = 0; i < capacity; ++i)
            entries[i] = kEmptyEntry;
        std::memcpy(entries, m_pEntries, sizeof(QnMap) * m_nEntryCount);
        std::free(m_pEntries);
        m_pEntries = entries;
        m_nEntryCapacity = capacity;
    }
    QnMap* entry = &m_pEntries[m_nEntryCount++];
    // An offset, not a pointer, so it stays valid when the pool moves below.
    entry->key = m_nKeyUsed;

    const int n = static_cast<int>(std::strlen(key)) + 1;
    if (m_nKeyUsed + n > m_nKeyCapacity) {
        // With 250 bytes used, "msgtype" needs 8 including its zero: 258 exceeds 256, so the pool
        // becomes 250 + 8 + 256 = 514 bytes.
        const int capacity = m_nKeyUsed + n + kKeyPoolStep;
        auto* keys = static_cast<char*>(std::malloc(capacity));
        STAGE_ASSERT(keys, "out of memory");
        std::memcpy(keys, m_pKeys, m_nKeyUsed);
        std::free(m_pKeys);
        m_pKeys = keys;
        m_nKeyCapacity = capacity;
    }
    std::memcpy(m_pKeys + m_nKeyUsed, key, n);
    m_nKeyUsed += n;
    return entry;
}

bool QnThreadDict::input(const char* key, int value) {
    QnMap* entry = findKey(key);
    const bool fresh = entry == nullptr;
    if (fresh)
        entry = makeKey(key);
    freeBlock(*entry);
    entry->value = value;
    return fresh;
}

bool QnThreadDict::visit(const char* key, int& out) {
    const QnMap* entry = findKey(key);
    // A block is refused here, since its address could be cut to 32 bits.
    if (!entry || entry->isBlock) {
        out = 0;
        return false;
    }
    out = static_cast<int>(entry->value);
    return true;
}

bool QnThreadDict::input_buf(const char* key, void* data, int size) {
    STAGE_ASSERT(size >= 0 && (data || size == 0), "bad block");
    QnMap* entry = findKey(key);
    const bool fresh = entry == nullptr;
    if (fresh)
        entry = makeKey(key);
    freeBlock(*entry);
    entry->value = reinterpret_cast<intptr_t>(copyBlock(data, size));
    entry->isBlock = true;
    entry->blockSize = size;
    return fresh;
}

bool QnThreadDict::visit_buf(const char* key, void*& out) {
    const QnMap* entry = findKey(key);
    if (!entry || !entry->isBlock) {
        out = nullptr;
        return false;
    }
    out = reinterpret_cast<void*>(entry->value);
    return true;
}

QnThreadDict* QnThreadDict::clone() {
    QnThreadDict* copy = dictQuest();
    // Keys are unique in the source, so each call appends and the copy keeps the order.
    for (int i = 0; i < m_nEntryCount; ++i) {
        const QnMap& entry = m_pEntries[i];
        const char* key = m_pKeys + entry.key;
        if (entry.isBlock)
            copy->input_buf(key, reinterpret_cast<void*>(entry.value), entry.blockSize);
        else
            copy->input(key, static_cast<int>(entry.value));
    }
    return copy;
}

} // namespace QnNsThread
