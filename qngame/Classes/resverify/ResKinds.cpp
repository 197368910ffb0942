/*
 * Maps a package kind to its file names, and a decoded entry name to its kind.
 */
#include "resverify/ResKinds.h"

namespace {
// Indexed by ResKind, so the order must follow the enum.
const char* const kNames[kResKindCount] = {"map", "music", "ui", "lua", "other"};
}

// A kind out of range gives an empty name, so resPackageName(-1) is ".mpq".
const char* resKindName(int kind) {
    return kind >= 0 && kind < kResKindCount ? kNames[kind] : "";
}

std::string resPackageName(int kind) {
    return std::string(resKindName(kind)) + ".mpq";
}

std::string resNewPackageName(int kind) {
    return std::string(resKindName(kind)) + "_un.mpq";
}

std::string resMergeName(int kind) {
    return std::string(resKindName(kind)) + "_merge.mpq";
}

// The text may stand anywhere in the name and its case counts: "resuser/ui/a" is other, not ui.
int resKindOf(const std::string& decodedName) {
    if (decodedName.find("resuser/music") != std::string::npos)
        return kResMusic;
    if (decodedName.find("resuser/map") != std::string::npos)
        return kResMap;
    if (decodedName.find("resuser/UI") != std::string::npos)
        return kResUi;
    if (decodedName.find("lua/") != std::string::npos)
        return kResLua;
    return kResOther;
}
