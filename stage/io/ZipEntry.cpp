/*
 * Unpacks the current zip entry into a caller's buffer, in pieces, and succeeds only if it was
 * filled.
 */
#include "stage/io/ZipEntry.h"

#include <algorithm>
#include <unzip.h>

namespace stage {

bool readCurrentZipEntry(void* zip, unsigned char* out, size_t size) {
    unzFile file = static_cast<unzFile>(zip);
    if (unzOpenCurrentFile(file) != UNZ_OK)
        return false;
    size_t done = 0;
    while (done < size) {
        // Capped at 1 MiB so that the size fits minizip's unsigned int and the count its int
        // result.
        const unsigned int chunk =
            static_cast<unsigned int>(std::min<size_t>(size - done, 1u << 20));
        const int n = unzReadCurrentFile(file, out + done, chunk);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // The close comes first in the condition so that it also runs after a short read.
    return unzCloseCurrentFile(file) == UNZ_OK && done == size;
}

} // namespace stage
