/*
 * Keeps a list of objects in which each slot owns one reference, taken when the object goes in and
 * released when it leaves. Releasing can destroy an object and run its code, so the removing
 * methods take it out of the list first.
 */
#include "stage/base/Array.h"

#include "stage/base/Assert.h"

#include <algorithm>

namespace stage {

Array* Array::create() {
    // The pool takes over the first reference, so a caller that keeps the array must retain it.
    Array* a = new Array();
    a->autorelease();
    return a;
}

Array* Array::createWithCapacity(unsigned int capacity) {
    // The capacity is a hint, and scripts pass any number: beyond a modest size the
    // array grows as objects come instead of reserving memory nobody may fill.
    constexpr unsigned int kMaxReserved = 4096;
    Array* a = create();
    // A request for 1000000 reserves 4096 slots; one for 10 reserves 10.
    a->m_data.reserve(std::min(capacity, kMaxReserved));
    return a;
}

Array::~Array() {
    removeAllObjects();
}

Ref* Array::objectAtIndex(unsigned int index) const {
    STAGE_ASSERT(index < m_data.size(), "index out of range in objectAtIndex()");
    return m_data[index];
}

// Compares pointers, not contents, and finds the first match.
int Array::indexOfObject(const Ref* object) const {
    auto it = std::find(m_data.begin(), m_data.end(), object);
    return it == m_data.end() ? -1 : static_cast<int>(it - m_data.begin());
}

void Array::addObject(Ref* object) {
    STAGE_ASSERT(object, "Argument must be non-nil");
    object->retain();
    m_data.push_back(object);
}

void Array::insertObject(Ref* object, unsigned int index) {
    STAGE_ASSERT(object, "Argument must be non-nil");
    // An index equal to the count is allowed and appends.
    STAGE_ASSERT(index <= m_data.size(), "Invalid index");
    object->retain();
    m_data.insert(m_data.begin() + index, object);
}

// Removes the first occurrence only; an absent object is ignored.
void Array::removeObject(Ref* object) {
    int index = indexOfObject(object);
    if (index >= 0)
        removeObjectAtIndex(static_cast<unsigned int>(index));
}

void Array::removeObjectAtIndex(unsigned int index) {
    STAGE_ASSERT(index < m_data.size(), "index out of range in removeObjectAtIndex()");
    Ref* object = m_data[index];
    m_data.erase(m_data.begin() + index);
    object->release();
}

void Array::removeLastObject() {
    if (!m_data.empty())
        removeObjectAtIndex(count() - 1);
}

void Array::removeAllObjects() {
    std::vector<Ref*> data;
    // After the swap the array is already empty, so code run by a release cannot disturb this
    // loop.
    data.swap(m_data);
    for (Ref* object : data)
        object->release();
}

void Array::replaceObjectAtIndex(unsigned int index, Ref* object) {
    STAGE_ASSERT(index < m_data.size() && object, "Invalid index");
    // Retained before the old one is released: putting an object in its own slot could otherwise
    // destroy it.
    object->retain();
    m_data[index]->release();
    m_data[index] = object;
}

} // namespace stage
