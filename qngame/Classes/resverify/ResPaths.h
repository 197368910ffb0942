#pragma once
// The resource directory: the storage root followed by "qngame/", where the packages,
// the version file and the downloads live.
#include <string>

// The resource directory followed by name (when not null).
std::string getResPath(const char* name = nullptr);
// Whether the resource directory is usable: a marker file can be created there.
bool isDirExist();
// Whether the storage root is usable.
bool isTcardExist();
// Creates below base every directory that a prefix of relative ending before a "/"
// names, and unless lastIsFile also relative itself; false when one cannot be made.
bool mkdirRecursive(const std::string& base, const std::string& relative, bool lastIsFile);
