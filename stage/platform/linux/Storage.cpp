/*
 * Multiplies the blocks open to unprivileged users by the fragment size; an empty path or failed
 * statvfs gives -1.
 */
#include "stage/platform/Storage.h"

#include <sys/statvfs.h>

namespace stage {

int64_t freeStorageBytes(const std::string& path) {
    struct statvfs fs;
    if (path.empty() || statvfs(path.c_str(), &fs) != 0)
        return -1;
    return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

} // namespace stage
