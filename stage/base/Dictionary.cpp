/*
 * Stores retained objects in two ordered maps, one for string keys and one for integer keys. Both
 * setObject() overloads pass through accepts(), which keeps at least one map empty, so methods
 * that cover the whole dictionary can simply go through both. Lookups lend the object without
 * retaining it.
 */
#include "stage/base/Dictionary.h"

#include "stage/base/Array.h"
#include "stage/base/RetainedMap.h"
#include "stage/platform/Log.h"

namespace stage {
namespace {
// Turns an absent key into null; as null objects are refused on the way in, null can only mean
// absent.
template <typename Map, typename Key> Ref* find(const Map& m, const Key& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : it->second;
}
} // namespace

Dictionary* Dictionary::create() {
    Dictionary* d = new Dictionary();
    d->autorelease();
    return d;
}

Dictionary::~Dictionary() {
    removeAllObjects();
}

unsigned int Dictionary::count() const {
    // One of the two sizes is 0, so the sum is the number of entries.
    return static_cast<unsigned int>(m_strings.size() + m_ints.size());
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    return find(m_strings, key);
}
Ref* Dictionary::objectForKey(intptr_t key) const {
    return find(m_ints, key);
}

// A dictionary keeps one kind of key; scripts may try the other, which is refused.
bool Dictionary::accepts(const Ref* object, bool stringKey) const {
    // The tests run in order, so a null object is reported first. Only a non-empty map of the
    // other kind refuses a key: once emptied, the dictionary takes either kind.
    const char* refusal = !object                            ? "no object"
                          : stringKey && !m_ints.empty()     ? "this dictionary uses integer keys"
                          : !stringKey && !m_strings.empty() ? "this dictionary uses string keys"
                                                             : nullptr;
    if (refusal)
        logPrint(LOG_ERROR, "Dictionary", "setObject refused: %s", refusal);
    return !refusal;
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    // A refused object is only logged: the dictionary stays as it was and the caller is not told.
    if (accepts(object, true))
        retainedMapPut(m_strings, key, object);
}

void Dictionary::setObject(Ref* object, intptr_t key) {
    if (accepts(object, false))
        retainedMapPut(m_ints, key, object);
}

void Dictionary::removeObjectForKey(const std::string& key) {
    retainedMapErase(m_strings, key);
}
void Dictionary::removeObjectForKey(intptr_t key) {
    retainedMapErase(m_ints, key);
}

void Dictionary::removeAllObjects() {
    retainedMapClear(m_strings);
    retainedMapClear(m_ints);
}

// Keys come in string order, so "10" stands before "9". Integer-keyed dictionaries give an empty
// list.
std::vector<std::string> Dictionary::allStringKeys() const {
    std::vector<std::string> keys;
    for (auto& entry : m_strings)
        keys.push_back(entry.first);
    return keys;
}

// Ascending numeric order, so 9 stands before 10.
std::vector<intptr_t> Dictionary::allIntKeys() const {
    std::vector<intptr_t> keys;
    for (auto& entry : m_ints)
        keys.push_back(entry.first);
    return keys;
}

// The new array retains each value, so it stays usable after the dictionary changes. It is
// autoreleased itself.
Array* Dictionary::allValues() const {
    Array* values = Array::create();
    for (auto& entry : m_strings)
        values->addObject(entry.second);
    for (auto& entry : m_ints)
        values->addObject(entry.second);
    return values;
}

} // namespace stage
