#pragma once
// Reference-counted engine object. A new object has a count of 1; autorelease() hands
// one reference to the current autorelease pool, drained once per frame.
#include <cstdint>

namespace stage {

class Ref {
public:
    Ref();
    virtual ~Ref();

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    Ref* autorelease();
    unsigned int retainCount() const { return m_uReference; }
    bool isSingleReference() const { return m_uReference == 1; }

    // Process-wide unique id, never reused.
    unsigned int getID() const { return m_uID; }

    virtual bool isEqual(const Ref* other) const { return this == other; }
    // Called by the scheduler for objects scheduled with scheduleUpdate.
    virtual void update(float dt) { (void)dt; }

    // Set by the script binding when the object is first pushed to scripts; the
    // binding's record is dropped through the script engine when the object dies.
    int m_nLuaID = 0;

    // How a dying object's script record is dropped; the script engine manager registers
    // it, so that this layer knows no script engine.
    using ScriptRecordDropper = void (*)(int luaID);
    static void setScriptRecordDropper(ScriptRecordDropper drop);

protected:
    unsigned int m_uID;
    unsigned int m_uReference = 1;
    unsigned int m_uAutoReleaseCount = 0;

    friend class AutoreleasePool;
};

template <typename T> inline T* retained(T* object) {
    if (object)
        object->retain();
    return object;
}

// Replaces *slot with value, retaining the new and releasing the old object.
template <typename T> inline void assignRetained(T*& slot, T* value) {
    if (slot == value)
        return;
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}

template <typename T> inline void releaseAndClear(T*& slot) {
    if (slot) {
        slot->release();
        slot = nullptr;
    }
}

// Two-phase creation: a new T, initialised by init(T*); autoreleased when init
// succeeds, destroyed (and null returned) when it fails.
template <typename T, typename Init> inline T* createAutoreleased(Init init) {
    T* object = new T();
    if (!init(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace stage
