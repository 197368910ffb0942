#pragma once
// The storage of the platform.
#include <cstdint>
#include <string>

namespace stage {

// Free bytes on the file system holding path; -1 when it cannot be queried.
int64_t freeStorageBytes(const std::string& path);

} // namespace stage
