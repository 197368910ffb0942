/*
 * Keeps one retained player for each path string and returns it on later requests. Callers get a
 * pointer without a reference of their own, so they must retain it to keep it beyond a removal or
 * purge. Paths are compared as given, so two spellings of one file load it twice.
 */
#include "swf_support/SWFPlayerCache.h"

#include "stage/platform/Log.h"
#include "swf_support/SWFPlayer.h"

namespace stage {

namespace {
SWFPlayerCache* s_sharedCache = nullptr;
} // namespace

SWFPlayerCache* SWFPlayerCache::sharedPlayerCache() {
    if (!s_sharedCache)
        s_sharedCache = new SWFPlayerCache();
    return s_sharedCache;
}

void SWFPlayerCache::purgeSharedPlayerCache() {
    releaseAndClear(s_sharedCache);
}

SWFPlayerCache::~SWFPlayerCache() {
    for (auto& entry : m_players)
        entry.second->release();
}

SWFPlayer* SWFPlayerCache::addSWFPlayerWithFile(const std::string& path) {
    auto it = m_players.find(path);
    if (it != m_players.end())
        return it->second;
    SWFPlayer* player = SWFPlayer::createWithFile(path);
    if (!player) {
        log("error while create SWF Player!");
        return nullptr;
    }
    // The new player is autoreleased, so the map needs its own reference. Failures are not stored,
    // and a later request tries again.
    player->retain();
    m_players[path] = player;
    return player;
}

void SWFPlayerCache::removeSWFPlayerForFile(const std::string& path) {
    auto it = m_players.find(path);
    if (it == m_players.end())
        return;
    it->second->release();
    m_players.erase(it);
}

} // namespace stage
