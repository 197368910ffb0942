#include "map/QuarnObjFile.h"

// Runs the object file reader on raw input and ignores its result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuarnObjContent content;
    readQuarnObjFile(data, size, content);
    return 0;
}
