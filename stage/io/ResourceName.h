#pragma once
// Names of resources kept in resource packages. A registered package's dictionary maps
// the folded name of each entry to the file offset of the entry's size field.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace stage {

using ResourceDictionary = std::unordered_map<std::string, uint32_t>;

// The lookup form of a resource name: every byte ORed with 0x20. This lower-cases ASCII
// capitals (and also turns '_' into 0x7F and '@' into '`'); the packages' dictionaries
// and the lookups of the file utilities both use it, so that they always agree.
std::string foldResourceName(const std::string& name);

// Whether a name from outside (a download, an archive entry, a file's reference to
// another) stays under the folder it is resolved in: not empty, not absolute, no drive
// letter and no ".." component (with either separator).
bool isSafeResourceName(const std::string& name);

} // namespace stage
