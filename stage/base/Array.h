/*
 * Declares a list that shares ownership of its objects and lends them out: the pointers it returns
 * are not retained for the caller, and removal may destroy what they point to.
 */
#pragma once
// Ordered array of retained engine objects.
#include "stage/base/Ref.h"

#include <vector>

namespace stage {

class Array : public Ref {
public:
    static Array* create();
    static Array* createWithCapacity(unsigned int capacity);
    ~Array() override;

    unsigned int count() const { return static_cast<unsigned int>(m_data.size()); }
    Ref* objectAtIndex(unsigned int index) const;
    Ref* lastObject() const { return m_data.empty() ? nullptr : m_data.back(); }
    // Index of the object, or -1 when absent.
    int indexOfObject(const Ref* object) const;
    // Searches from the start, so the cost grows with the count.
    bool containsObject(const Ref* object) const { return indexOfObject(object) >= 0; }

    void addObject(Ref* object);
    void insertObject(Ref* object, unsigned int index);
    void removeObject(Ref* object);
    void removeObjectAtIndex(unsigned int index);
    void removeLastObject();
    void removeAllObjects();
    void replaceObjectAtIndex(unsigned int index, Ref* object);

    // Adding or removing objects inside a range-for loop invalidates these iterators.
    std::vector<Ref*>::const_iterator begin() const { return m_data.begin(); }
    std::vector<Ref*>::const_iterator end() const { return m_data.end(); }

private:
    // No slot is null, as add, insert and replace assert it. An object added twice holds two
    // references.
    std::vector<Ref*> m_data;
};

} // namespace stage
