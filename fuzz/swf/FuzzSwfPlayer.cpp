// Any bytes as an animation file: loading fails cleanly or gives a player whose main
// timeline plays through two loops and flattens into quads without a broken invariant.
#include "stage/base/AutoreleasePool.h"
#include "stage/platform/Log.h"
#include "swf_support/SWFDefineEntries.h"
#include "swf_support/SWFFrameSequence.h"
#include "swf_support/SWFPlayer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet =
        (stage::setLogSink([](int, const std::string&, const std::string&) {}), true);
    (void)quiet;
    // An exact-size copy, so that a read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    stage::SWFPlayer* player = new stage::SWFPlayer();
    std::string texture;
    if (player->buildEntrys(bytes.data(), bytes.size(), texture)) {
        stage::SWFFrameSequence* sequence = player->createFrameSequence();
        const size_t frames = 2 * (player->getHeader()->getTags().size() + 1);
        for (size_t frame = 0; frame < frames && frame < 64; ++frame) {
            for (size_t i = 0; i < sequence->getQuadCount(); ++i)
                (void)sequence->getQuad(i);
            sequence->updateNextFrame();
        }
    }
    stage::PoolManager::sharedPoolManager()->drain();
    player->release();
    return 0;
}
