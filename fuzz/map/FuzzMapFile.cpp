// Map files read the way loading reads them: header, every resource, the layer blocks,
// the wall section.
#include "map/QuarnMapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuarnMapContent content;
    readQuarnMapFile(data, size, content);
    return 0;
}
