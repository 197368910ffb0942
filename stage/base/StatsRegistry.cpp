/*
 * Maps type names to small indices into a fixed array of atomic counters. Registering or looking
 * up a name takes the mutex, while counting goes straight to the array by id.
 */
#include "stage/base/StatsRegistry.h"

#include "stage/base/Assert.h"

#include <map>
#include <mutex>

namespace stage {
namespace {
std::mutex g_keysMutex;
std::map<std::string, int>& keys() {
    static std::map<std::string, int> k;
    return k;
}
} // namespace

StatsRegistry* StatsRegistry::shared() {
    static StatsRegistry registry;
    return &registry;
}

int StatsRegistry::registerType(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_keysMutex);
    auto& k = keys();
    auto it = k.find(key);
    if (it != k.end())
        return it->second;
    // The map's size before the insertion is the next id: the first key gets 0, the second 1.
    int id = static_cast<int>(k.size());
    STAGE_ASSERT(id < kMaxTypes, "too many counted types");
    k.emplace(key, id);
    return id;
}

int StatsRegistry::getTypeID(const std::string& key) const {
    std::lock_guard<std::mutex> lock(g_keysMutex);
    auto it = keys().find(key);
    return it == keys().end() ? -1 : it->second;
}

long StatsRegistry::count(int id) const {
    // Lets the -1 of getTypeID() read as a count of 0.
    if (id < 0 || id >= kMaxTypes)
        return 0;
    return m_counts[id].load(std::memory_order_relaxed);
}

std::atomic<long>& StatsRegistry::counter(int id) {
    return m_counts[id];
}

} // namespace stage
