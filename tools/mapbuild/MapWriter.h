#pragma once
// Writes map and object files in their little-endian layouts. Lengths and offsets are
// computed here; the ones in the contents are ignored.
#include "map/QuarnMapFile.h"
#include "map/QuarnObjFile.h"

#include <vector>

namespace mapbuild {

std::vector<unsigned char> writeMapFile(const QuarnMapContent& content);
std::vector<unsigned char> writeObjFile(const QuarnObjContent& content);

} // namespace mapbuild
