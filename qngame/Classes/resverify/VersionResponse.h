#pragma once
// The update server's version response: an XML property list whose root dictionary maps
// keys to values. Only the root dictionary's scalar values are kept (string, integer,
// real, true, false as text); nested containers are skipped.
#include <cstddef>
#include <map>
#include <string>

using VersionResponse = std::map<std::string, std::string>;

// False (logged) when the text is not a property list with a root dictionary.
bool parseVersionResponse(const char* data, size_t length, VersionResponse& out);
