#pragma once
// Reading one zip entry whole with minizip.
#include <cstddef>

namespace stage {

// Reads the current entry of zip (an unzFile), whose uncompressed size is size, into out
// (size bytes), opening and closing it; closing checks the CRC, so false also for a
// damaged entry.
bool readCurrentZipEntry(void* zip, unsigned char* out, size_t size);

} // namespace stage
