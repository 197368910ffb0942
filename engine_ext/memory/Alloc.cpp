/*
 * Passes every allocation, resize and free to one function supplied at construction, which must
 * not be null. The public calls take the lock if the allocator is thread-safe and then run their
 * underscored counterparts, which do not lock. alloc_f offers the same operations as a plain
 * callback, with the Alloc itself as its first argument.
 */
#include "memory/Alloc.h"

#include <algorithm>
#include <cstring>

#include "memory/AutoMutex.h"
#include "stage/base/Assert.h"

namespace stage {

Alloc::Alloc(bool threadSafe, AllocDefault function, void* userData) {
    STAGE_ASSERT(function, "no default!");
    m_private.threadSafe = threadSafe;
    m_private.function = function;
    m_private.userData = userData;
}

Alloc::~Alloc() = default;

void Alloc::_vfree(void* block) {
    // A new size of 0 means free; the old size is passed as 0 in all three operations, so the
    // function cannot rely on it.
    m_private.function(m_private.userData, block, 0, 0);
}

void* Alloc::_valloc(size_t size) {
    return m_private.function(m_private.userData, nullptr, 0, size);
}

void* Alloc::_vrealloc(void* block, size_t size) {
    return m_private.function(m_private.userData, block, 0, size);
}

void Alloc::vfree(void* block) {
    AutoMutex lock(threadSafe(), mutex());
    _vfree(block);
}

void* Alloc::valloc(size_t size) {
    AutoMutex lock(threadSafe(), mutex());
    return _valloc(size);
}

void* Alloc::vrealloc(void* block, size_t size) {
    AutoMutex lock(threadSafe(), mutex());
    return _vrealloc(block, size);
}

void Alloc::copyDetail(char* buffer, int length, const char* text) {
    if (!buffer || length <= 0)
        return;
    // Long text is cut to leave room for the terminator: a length of 8 keeps 7 characters.
    size_t n = std::min(std::strlen(text), static_cast<size_t>(length) - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

void Alloc::getDetail(char* buffer, int length) {
    copyDetail(buffer, length, "do not record anything!");
}

void* Alloc::alloc_f(void* allocator, void* block, size_t /*oldSize*/, size_t newSize) {
    Alloc* self = static_cast<Alloc*>(allocator);
    if (newSize == 0) {
        self->vfree(block);
        return nullptr;
    }
    if (block)
        return self->vrealloc(block, newSize);
    return self->valloc(newSize);
}

} // namespace stage
