// Operation log records from fuzzer bytes: a log either fails or maps names of 1 to 259
// bytes to the operations 1, 2 and 3.
#include "resverify/ResDictionary.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LogDictionary log;
    if (!parseLogRecords(data, size, log))
        return 0;
    for (const auto& record : log)
        if (record.first.empty() || record.first.size() > 259 || record.second < 1 ||
            record.second > 3)
            abort();
    return 0;
}
