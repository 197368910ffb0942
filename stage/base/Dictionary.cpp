#include "stage/base/Dictionary.h"

#include "stage/base/Array.h"
#include "stage/base/Assert.h"

namespace stage {
namespace {
template <typename Map, typename Key> Ref* find(const Map& m, const Key& k) {
    auto it = m.find(k);
    return it == m.end() ? nullptr : it->second;
}
template <typename Map, typename Key> void put(Map& m, const Key& k, Ref* object) {
    STAGE_ASSERT(object, "Invalid Argument!");
    object->retain();
    auto it = m.find(k);
    if (it != m.end()) {
        it->second->release();
        it->second = object;
    } else {
        m.emplace(k, object);
    }
}
template <typename Map, typename Key> void erase(Map& m, const Key& k) {
    auto it = m.find(k);
    if (it == m.end())
        return;
    Ref* object = it->second;
    m.erase(it);
    object->release();
}
template <typename Map> void clearAll(Map& m) {
    Map old;
    old.swap(m);
    for (auto& entry : old)
        entry.second->release();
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
    return static_cast<unsigned int>(m_strings.size() + m_ints.size());
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    return find(m_strings, key);
}
Ref* Dictionary::objectForKey(intptr_t key) const {
    return find(m_ints, key);
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    STAGE_ASSERT(m_ints.empty(), "this dictionary uses integer keys");
    put(m_strings, key, object);
}

void Dictionary::setObject(Ref* object, intptr_t key) {
    STAGE_ASSERT(m_strings.empty(), "this dictionary uses string keys");
    put(m_ints, key, object);
}

void Dictionary::removeObjectForKey(const std::string& key) {
    erase(m_strings, key);
}
void Dictionary::removeObjectForKey(intptr_t key) {
    erase(m_ints, key);
}

void Dictionary::removeAllObjects() {
    clearAll(m_strings);
    clearAll(m_ints);
}

std::vector<std::string> Dictionary::allStringKeys() const {
    std::vector<std::string> keys;
    for (auto& entry : m_strings)
        keys.push_back(entry.first);
    return keys;
}

std::vector<intptr_t> Dictionary::allIntKeys() const {
    std::vector<intptr_t> keys;
    for (auto& entry : m_ints)
        keys.push_back(entry.first);
    return keys;
}

Array* Dictionary::allValues() const {
    Array* values = Array::create();
    for (auto& entry : m_strings)
        values->addObject(entry.second);
    for (auto& entry : m_ints)
        values->addObject(entry.second);
    return values;
}

} // namespace stage
