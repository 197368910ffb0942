#pragma once
// An allocator that serves small requests from pre-allocated blocks of equal-sized
// slots (crocks) and passes everything else to the user function. A request goes to
// the smallest crock whose slots are large enough; when that crock is full it goes to
// the user function (larger crocks are not tried).
#include "memory/Alloc.h"
#include "memory/Bitmap.h"

namespace stage {

class PreAlloc : public Alloc {
public:
    PreAlloc(bool threadSafe, AllocDefault function, void* userData);
    ~PreAlloc() override;

    void vfree(void* block) override;
    void* valloc(size_t size) override;
    void* vrealloc(void* block, size_t size) override;
    void getDetail(char* buffer, int length) override;
    // Adds a crock of at least count slots of 2^offmit bytes; false when the user
    // function has no memory for it. One crock per slot size.
    virtual bool allocCrock(int offmit, int count);

    // One crock: header, bitmap storage and slots in a single block.
    struct Crock {
        int offmit;
        int used;
        int maxUsed;
        char* start;
        char* end;
        Bitmap bitmap;
    };
    int crockCount() const { return m_count; }
    const Crock* crock(int index) const { return m_crocks[index]; }

private:
    // The bookkeeping below runs with the lock held.
    Crock* crockFor(size_t size) const;
    Crock* crockHolding(const void* block) const;
    void* take(size_t size);
    void release(Crock* crock, void* block);

    Crock** m_crocks = nullptr;
    int m_count = 0;
};

} // namespace stage
