#pragma once
// A std::map (or unordered_map) whose values are retained engine objects: the map holds
// one reference to each value. An entry leaves the map before its value is released, so
// a destructor that reaches back into the map sees it consistent.
#include <iterator>

namespace stage {

// Stores value under key, retaining it and releasing the value it replaces.
template <typename Map, typename Key>
void retainedMapPut(Map& map, const Key& key, typename Map::mapped_type value) {
    value->retain();
    auto it = map.find(key);
    if (it == map.end()) {
        map.emplace(key, value);
        return;
    }
    auto old = it->second;
    it->second = value;
    old->release();
}

// Removes the entry at it and releases its value; returns the next entry.
template <typename Map>
typename Map::iterator retainedMapEraseAt(Map& map, typename Map::iterator it) {
    auto value = it->second;
    it = map.erase(it);
    value->release();
    return it;
}

// Removes the entry of key, if any.
template <typename Map, typename Key> void retainedMapErase(Map& map, const Key& key) {
    auto it = map.find(key);
    if (it != map.end())
        retainedMapEraseAt(map, it);
}

// Removes every entry whose value satisfies remove(value).
template <typename Map, typename Predicate> void retainedMapEraseIf(Map& map, Predicate remove) {
    for (auto it = map.begin(); it != map.end();)
        it = remove(it->second) ? retainedMapEraseAt(map, it) : std::next(it);
}

// Removes the values that nothing but the map holds any more.
template <typename Map> void retainedMapPurgeUnused(Map& map) {
    retainedMapEraseIf(map, [](const auto* value) { return value->isSingleReference(); });
}

// Empties the map, then releases what it held.
template <typename Map> void retainedMapClear(Map& map) {
    Map old;
    old.swap(map);
    for (auto& entry : old)
        entry.second->release();
}

} // namespace stage
