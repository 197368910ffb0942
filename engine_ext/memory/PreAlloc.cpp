/*
 * Hands out slots from a table of crocks kept in ascending slot size, and falls back on the user
 * function for what they can't serve. The public methods take the lock and then work through take,
 * release and the underscore calls, which don't lock. The mutex is not recursive, so calling
 * valloc or vfree with the lock held would deadlock. A block's address alone tells whether it is a
 * slot, so blocks carry no header.
 */
#include "memory/PreAlloc.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "memory/AutoMutex.h"
#include "stage/base/Assert.h"

namespace stage {

namespace {

// Slots start on the strictest fundamental alignment, as a block of malloc's would.
constexpr size_t kSlotAlign = alignof(std::max_align_t);

size_t alignUp(size_t n) {
    return (n + kSlotAlign - 1) & ~(kSlotAlign - 1);
}

} // namespace

PreAlloc::PreAlloc(bool threadSafe, AllocDefault function, void* userData)
    : Alloc(threadSafe, function, userData) {}

PreAlloc::~PreAlloc() {
    for (int i = 0; i < m_count; ++i) {
        // The bitmap was built in place inside the block, so its destructor is called by hand
        // before the block goes. The qualified Alloc::vfree skips the crock lookup, since these
        // blocks came from the user function.
        m_crocks[i]->bitmap.~Bitmap();
        Alloc::vfree(m_crocks[i]);
    }
    if (m_crocks)
        Alloc::vfree(m_crocks);
}

bool PreAlloc::allocCrock(int offmit, int count) {
    STAGE_ASSERT(offmit >= 0 && offmit < 31 && count >= 0, "bad crock!");
    AutoMutex lock(threadSafe(), mutex());
    int index = 0;
    // Stops at the first crock with larger slots, which is where the new one goes; crockFor
    // depends on this ascending order.
    for (; index < m_count && m_crocks[index]->offmit <= offmit; ++index)
        STAGE_ASSERT(m_crocks[index]->offmit != offmit, "offmit repeated!");
    // Rounds up to a multiple of 32, as Bitmap::init demands, and always past count: 100 gives
    // 128, 32 gives 64 and 0 gives 32.
    const int bits = (count & ~31) + 32;
    const size_t header = alignUp(sizeof(Crock));
    const size_t mapBytes = alignUp(Bitmap::getSize(bits));
    const size_t slotBytes = static_cast<size_t>(bits) << offmit;
    char* block = static_cast<char*>(_valloc(header + mapBytes + slotBytes));
    if (!block)
        return false;
    // The table grows before the crock is set up, so a failure here only has to give the new block
    // back; m_crocks and m_count are still unchanged.
    Crock** grown = static_cast<Crock**>(_vrealloc(m_crocks, sizeof(Crock*) * (m_count + 1)));
    if (!grown) {
        _vfree(block);
        return false;
    }
    m_crocks = grown;
    Crock* crock = reinterpret_cast<Crock*>(block);
    crock->offmit = offmit;
    crock->used = 0;
    crock->maxUsed = 0;
    new (&crock->bitmap) Bitmap();
    crock->bitmap.init(bits, block + header);
    crock->start = block + header + mapBytes;
    crock->end = crock->start + slotBytes;
    std::memmove(m_crocks + index + 1, m_crocks + index, sizeof(Crock*) * (m_count - index));
    m_crocks[index] = crock;
    ++m_count;
    return true;
}

PreAlloc::Crock* PreAlloc::crockFor(size_t size) const {
    for (int i = 0; i < m_count; ++i) {
        // The first fit is the smallest fit: with slots of 32, 128 and 512 bytes, a size of 100
        // gets the 128-byte crock. A size of 0 fits the first crock.
        if ((size_t(1) << m_crocks[i]->offmit) >= size)
            return m_crocks[i];
    }
    return nullptr;
}

PreAlloc::Crock* PreAlloc::crockHolding(const void* block) const {
    const char* p = static_cast<const char*>(block);
    for (int i = 0; i < m_count; ++i) {
        if (p >= m_crocks[i]->start && p < m_crocks[i]->end)
            return m_crocks[i];
    }
    return nullptr;
}

void* PreAlloc::take(size_t size) {
    Crock* crock = crockFor(size);
    if (crock) {
        // The search and useBit run under one lock, so no other thread can be given the same slot
        // in between.
        int slot = crock->bitmap.matchBit();
        if (slot >= 0) {
            crock->bitmap.useBit(slot);
            if (++crock->used > crock->maxUsed)
                crock->maxUsed = crock->used;
            return crock->start + (static_cast<size_t>(slot) << crock->offmit);
        }
    }
    return _valloc(size);
}

void PreAlloc::release(Crock* crock, void* block) {
    const size_t offset = static_cast<char*>(block) - crock->start;
    STAGE_ASSERT((offset & ((size_t(1) << crock->offmit) - 1)) == 0, "not a slot!");
    // In a crock of 64-byte slots (offmit 6), an offset of 192 is slot 3. The checks above and
    // below catch a pointer into the middle of a slot and a double free.
    const int slot = static_cast<int>(offset >> crock->offmit);
    STAGE_ASSERT(crock->bitmap.checkBit(slot), "slot not in use!");
    crock->bitmap.cancelBit(slot);
    --crock->used;
}

void* PreAlloc::valloc(size_t size) {
    AutoMutex lock(threadSafe(), mutex());
    return take(size);
}

void PreAlloc::vfree(void* block) {
    AutoMutex lock(threadSafe(), mutex());
    if (Crock* crock = crockHolding(block))
        release(crock, block);
    else
        _vfree(block);
}

void* PreAlloc::vrealloc(void* block, size_t size) {
    AutoMutex lock(threadSafe(), mutex());
    Crock* crock = crockHolding(block);
    if (!crock)
        return _vrealloc(block, size);
    const size_t slotSize = size_t(1) << crock->offmit;
    // A slot is never traded for a smaller one: shrinking, or growing within the slot, returns the
    // same address.
    if (slotSize >= size)
        return block;
    void* moved = take(size);
    // Out of memory: the old block stays valid, as with realloc.
    if (!moved)
        return nullptr;
    // The size first asked for isn't recorded, so the whole slot is copied. It fits, because the
    // new size is larger than slotSize here.
    std::memcpy(moved, block, slotSize);
    release(crock, block);
    return moved;
}

void PreAlloc::getDetail(char* buffer, int length) {
    const size_t scratchSize = static_cast<size_t>(m_count + 1) * 80;
    // Taken before the lock below, because valloc locks the same mutex; vfree waits for the end of
    // that scope for the same reason. If a crock serves this scratch block, its own slot is
    // counted in the text.
    char* scratch = static_cast<char*>(valloc(scratchSize));
    if (!scratch) {
        copyDetail(buffer, length, "");
        return;
    }
    int used = std::snprintf(scratch, scratchSize, "memory detail of 'PreAlloc' allocator: ");
    {
        AutoMutex lock(threadSafe(), mutex());
        for (int i = 0; i < m_count && used >= 0 && static_cast<size_t>(used) < scratchSize; ++i) {
            const Crock* c = m_crocks[i];
            used += std::snprintf(scratch + used, scratchSize - used,
                                  "index(%d)[offmit(%d), size(%d), count(%d), max(%d)] ", i,
                                  c->offmit, 1 << c->offmit, c->bitmap.countBit(), c->maxUsed);
        }
    }
    copyDetail(buffer, length, scratch);
    vfree(scratch);
}

} // namespace stage
