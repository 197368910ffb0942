#pragma once
// Autorelease pools. The pool manager keeps a stack; the director drains the bottom
// pool after every frame. Pools belong to the GL thread.
#include <cstddef>
#include <vector>

namespace stage {

template <typename T> class SharedInstance;

class Ref;

class AutoreleasePool {
public:
    void addObject(Ref* object);
    void removeObject(Ref* object);
    // Releases every pooled reference once, in the order they were added.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

class PoolManager {
public:
    static PoolManager* sharedPoolManager();
    static void purgePoolManager();

    void push();
    void pop();
    void finalize();
    // Clears the innermost pool.
    void drain();
    AutoreleasePool* getCurrentPool();
    void addObject(Ref* object);
    void removeObject(Ref* object);

private:
    friend class SharedInstance<PoolManager>;
    PoolManager();
    ~PoolManager();
    std::vector<AutoreleasePool*> m_pools;
};

} // namespace stage
