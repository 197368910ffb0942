/*
 * Keeps named booleans in one process-wide map; both accessors hold the same mutex for the whole
 * lookup or write.
 */
#include "stage/base/StateStore.h"

#include <map>
#include <mutex>

namespace stage {
namespace {
std::mutex g_mutex;
std::map<std::string, bool>& entries() {
    static std::map<std::string, bool> e;
    return e;
}
} // namespace

StateStore* StateStore::shared() {
    static StateStore store;
    return &store;
}

bool StateStore::getBool(const std::string& key, bool defaultValue) const {
    std::lock_guard<std::mutex> lock(g_mutex);
    // find() rather than operator[], so that reading a missing key does not insert it.
    auto it = entries().find(key);
    return it == entries().end() ? defaultValue : it->second;
}

void StateStore::setBool(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    entries()[key] = value;
}

} // namespace stage
