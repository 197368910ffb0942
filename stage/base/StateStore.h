#pragma once
// Engine-side store of named boolean states (for example "_STAGE_STATE_LOG_PRINT_").
// Missing entries read as the given default. Safe across threads.
#include <string>

namespace stage {

class StateStore {
public:
    static StateStore* shared();
    bool getBool(const std::string& key, bool defaultValue = false) const;
    void setBool(const std::string& key, bool value);
};

} // namespace stage
