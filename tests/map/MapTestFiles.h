#pragma once
// Map files for the tests: a small square grid map, and writing bytes to a scratch file.
#include "map/QuarnMapFile.h"

#include <string>
#include <vector>

// 20 x 10 cells of 32 x 32 with a wall grid of the same cells (all free) and the given
// number of resources, whose pictures do not exist.
QuarnMapContent testGridMap(int resources);
// A scratch path of this process (tests of several builds share the machine's /tmp).
std::string testFilePath(const std::string& name);
// Writes the bytes to a scratch file; its path.
std::string writeTestFile(const std::string& name, const std::vector<unsigned char>& bytes);
