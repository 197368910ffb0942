#pragma once
// The five kinds of resource package, in the order of the merge states (map, music, ui,
// lua, other), with the names of each kind's package and working files.
#include <string>

enum ResKind { kResMap, kResMusic, kResUi, kResLua, kResOther, kResKindCount };

const char* resKindName(int kind);
// "map.mpq", the new package unpacked from an archive "map_un.mpq", the merge output
// "map_merge.mpq".
std::string resPackageName(int kind);
std::string resNewPackageName(int kind);
std::string resMergeName(int kind);

// The kind whose package an archive entry goes to, by its decoded name: "resuser/music"
// music, "resuser/map" map, "resuser/UI" ui, "lua/" lua, anything else other.
int resKindOf(const std::string& decodedName);

// The outcome of one time slice of file work.
enum class ResStep { kPaused, kDone, kFailed };
