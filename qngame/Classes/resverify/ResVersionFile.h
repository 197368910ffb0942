#pragma once
// The version file "resVersion.mpq" (integers little-endian): version text length n,
// the version text (n bytes), and the whole size of the packages shipped in the
// application.
#include <cstdint>
#include <string>
#include <vector>

// False (logged) when the file is missing or malformed.
bool readResVersion(const std::string& path, std::string& version, uint32_t& wholeSize);
std::vector<unsigned char> encodeResVersion(const std::string& version, uint32_t wholeSize);
