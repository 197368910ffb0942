// A version response of fuzzer bytes through the SAX parser and the property-list
// reader: it parses or fails, and a failure leaves no values behind.
#include "resverify/VersionResponse.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VersionResponse response;
    if (!parseVersionResponse(reinterpret_cast<const char*>(data), size, response) &&
        !response.empty())
        abort();
    return 0;
}
