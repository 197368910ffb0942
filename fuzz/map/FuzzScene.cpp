// Scene descriptions, read from a file as the game reads them, with the map built from
// their geometry and walls.
#include "map/QuarnScene.h"

#include "stage/base/AutoreleasePool.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchFile() {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_scene_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = fopen(scratchFile().c_str(), "wb");
    if (!file)
        abort();
    fwrite(data, 1, size, file);
    fclose(file);
    qn_is_server_version = true;
    delete QuarnScene::create(scratchFile().c_str());
    stage::PoolManager::sharedPoolManager()->drain(); // the info records
    return 0;
}
