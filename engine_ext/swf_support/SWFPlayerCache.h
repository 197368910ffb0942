#pragma once
// Players shared by file name, so that every copy of an animation uses one set of
// definitions and one texture.
#include "stage/base/Ref.h"

#include <map>
#include <string>

namespace stage {

class SWFPlayer;

class SWFPlayerCache : public Ref {
public:
    static SWFPlayerCache* sharedPlayerCache();
    static void purgeSharedPlayerCache();
    ~SWFPlayerCache() override;

    // The cached player of path, else a new one stored under path; null (logged) when
    // the file does not load.
    SWFPlayer* addSWFPlayerWithFile(const std::string& path);
    void removeSWFPlayerForFile(const std::string& path);
    size_t count() const { return m_players.size(); }

private:
    std::map<std::string, SWFPlayer*> m_players; // retained
};

} // namespace stage
