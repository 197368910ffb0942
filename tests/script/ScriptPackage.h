#pragma once
// The file utilities pointed at the Lua fixtures (a package directory holding
// assets/lua/...) and at a fresh, empty storage root.
#include <string>

class ScriptPackage {
public:
    ScriptPackage();
    ~ScriptPackage();
    const std::string& storage() const { return m_storage; }

private:
    std::string m_storage;
};
