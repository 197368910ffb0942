#pragma once
// An allocator object that forwards to a user-supplied allocation function and, when
// thread-safe, serialises its callers on its own mutex. alloc_f has the shape of the
// script runtime's allocator callback, so an allocator can stand behind a script state
// (lua_newstate(Alloc::alloc_f, allocator)).
#include <cstddef>
#include <mutex>

namespace stage {

// (user data, block, old size, new size) -> block; a new size of 0 frees the block.
typedef void* (*AllocDefault)(void* userData, void* block, size_t oldSize, size_t newSize);

class Alloc {
public:
    Alloc(bool threadSafe, AllocDefault function, void* userData);

    // The user function itself, outside any lock.
    virtual void _vfree(void* block);
    virtual void* _valloc(size_t size);
    virtual void* _vrealloc(void* block, size_t size);
    // Under the lock when thread-safe.
    virtual void vfree(void* block);
    virtual void* valloc(size_t size);
    virtual void* vrealloc(void* block, size_t size);
    virtual ~Alloc();
    // A text describing the allocator's memory, at most length bytes with its end mark.
    virtual void getDetail(char* buffer, int length);

    // The script runtime's allocator callback; allocator is the Alloc object.
    static void* alloc_f(void* allocator, void* block, size_t oldSize, size_t newSize);

    Alloc(const Alloc&) = delete;
    Alloc& operator=(const Alloc&) = delete;

protected:
    bool threadSafe() const { return m_private.threadSafe; }
    std::mutex* mutex() { return &m_private.mutex; }
    // Copies text into buffer: at most length bytes, always ended.
    static void copyDetail(char* buffer, int length, const char* text);

private:
    struct Private {
        bool threadSafe;
        AllocDefault function;
        void* userData;
        std::mutex mutex;
    };
    Private m_private;
};

} // namespace stage
