// A package file of fuzzer bytes: its dictionary either fails or holds only entries that
// lie inside the file, and every entry it names reads back with the size it announced.
#include "resverify/ResDictionary.h"
#include "resverify/ResPackage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The package file of this process, removed when it ends.
const std::string& packagePath() {
    static const std::string path = [] {
        atexit([] { remove(packagePath().c_str()); });
        return "/tmp/qn_fuzz_res_package_" + std::to_string(getpid());
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = fopen(packagePath().c_str(), "wb");
    if (!file)
        return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    for (bool lookup : {false, true}) {
        ResDictionaryStatus status;
        auto dictionary = createResDictionary(packagePath(), lookup, &status);
        if ((dictionary != nullptr) != (status == ResDictionaryStatus::kOk))
            abort();
        if (!dictionary)
            continue;
        ResPackageReader reader;
        if (!reader.open(packagePath()))
            abort();
        std::vector<char> entry;
        for (const auto& key : dictionary->keys) {
            const uint32_t offset = dictionary->offsets.at(key);
            if (offset + 4ull > size || !reader.readEntry(offset, entry) ||
                offset + 4ull + entry.size() > size)
                abort();
        }
    }
    return 0;
}
