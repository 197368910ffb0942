#pragma once
// The listing of a package, an operation log or a version file, one line per entry.
#include <ostream>
#include <string>

namespace packager {

// Picks the format by the file name (".log", "resVersion.mpq", else a package); false
// when the file is missing or damaged (the lines before the damage are written).
bool listFile(const std::string& file, std::ostream& out);

} // namespace packager
