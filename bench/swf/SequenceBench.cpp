// 100 playing copies of a 50-quad animation, one frame each per iteration: quads rebuilt
// only when the tree changed, against rebuilding them every frame. The animation holds
// most poses for a few frames, as character loops do.
#include "CspxBuilder.h"
#include "PeerRatio.h"

#include "stage/base/AutoreleasePool.h"
#include "swf_support/SWFFrameSequence.h"
#include "swf_support/SWFPlayer.h"

#include <string>
#include <vector>

namespace {

constexpr int kSequences = 100;
constexpr int kQuads = 50;

// 12 frames; the parts move on frames 0, 4 and 8 and hold in between.
std::string animation() {
    std::string d = "cspx 200 200 12 atlas.png\nbitmap 1 0 0 16 16 0 0\nsprite 2\n";
    for (int depth = 0; depth < kQuads; ++depth)
        d += " place " + std::to_string(depth) + " char 1 matrix 1 1 0.1 0 " +
             std::to_string(depth * 3) + " " + std::to_string(depth * 2) + "\n";
    d += " show\n";
    // Frame 0 is already shown above, so poses 1 to 11 complete the 12 frames. Only poses 4 and 8
    // move parts: at pose 4, depth 10 goes from x 30 to 10 * 3 + 4 = 34 and keeps y 20.
    for (int pose = 1; pose < 12; ++pose) {
        if (pose % 4 == 0)
            for (int depth = 0; depth < kQuads; ++depth)
                d += " place " + std::to_string(depth) + " move matrix 1 1 0.1 0 " +
                     std::to_string(depth * 3 + pose) + " " + std::to_string(depth * 2) + "\n";
        d += " show\n";
    }
    return d + "main\n place 1 char 2\n show\n";
}

// Owns the player and one reference to each sequence for the length of a benchmark run. It is
// built before the timing loop, so parsing and creation are not measured.
struct Scene {
    Scene() {
        std::vector<uint8_t> bytes;
        std::string error, texture;
        cspx::buildCspx(animation(), bytes, error);
        player = new stage::SWFPlayer();
        player->buildEntrys(bytes.data(), bytes.size(), texture);
        for (int i = 0; i < kSequences; ++i) {
            stage::SWFFrameSequence* sequence = player->createFrameSequence();
            // The reference must be taken before the drain below, which gives up those the
            // autorelease pool holds.
            sequence->retain();
            sequences.push_back(sequence);
        }
        stage::PoolManager::sharedPoolManager()->drain();
    }
    ~Scene() {
        for (stage::SWFFrameSequence* sequence : sequences)
            sequence->release();
        player->release();
    }
    stage::SWFPlayer* player;
    std::vector<stage::SWFFrameSequence*> sequences;
};

// Advances every sequence by one frame per iteration and reads its quads. Both benchmarks share
// this loop and differ only in the forced dirty mark.
void playFrames(benchmark::State& state, bool rebuildAlways) {
    Scene scene;
    size_t quads = 0;
    // The counts are taken before the loop and subtracted later, so rebuilds done while the scene
    // was set up do not enter the figures.
    unsigned int rebuildsBefore = 0;
    for (stage::SWFFrameSequence* sequence : scene.sequences)
        rebuildsBefore += sequence->getRebuildCount();
    for (auto _ : state) {
        for (stage::SWFFrameSequence* sequence : scene.sequences) {
            sequence->updateNextFrame();
            // The mark is set after the frame step and before the quads are read, so the reads
            // meet a dirty sequence even on a frame where nothing moved.
            if (rebuildAlways)
                sequence->setDirty();
            quads += sequence->getQuadCount();
            // Keeps the compiler from dropping the quad read as unused.
            benchmark::DoNotOptimize(sequence->getQuad(0));
        }
    }
    unsigned int rebuilds = 0;
    for (stage::SWFFrameSequence* sequence : scene.sequences)
        rebuilds += sequence->getRebuildCount();
    // One frame here is one sequence advanced once, so an iteration counts as 100 frames.
    const double frames = static_cast<double>(state.iterations()) * kSequences;
    // Each rebuild is counted as all 50 quads. Rebuilding on 3 of 12 frames would give 50 * 3 / 12
    // = 12.5 per frame, against 50 when every frame rebuilds.
    state.counters["quads_rebuilt_per_frame"] = (rebuilds - rebuildsBefore) * kQuads / frames;
    state.counters["quads_shown_per_frame"] = quads / frames;
}

void BM_SequencesRebuiltWhenDirty(benchmark::State& state) {
    playFrames(state, false);
}
void BM_SequencesRebuiltEveryFrame(benchmark::State& state) {
    playFrames(state, true);
}
BENCHMARK(BM_SequencesRebuiltWhenDirty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SequencesRebuiltEveryFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered benchmarks, and the run above has to come first because
    // the reporter collects its times there.
    reporter.printSpeedup("BM_SequencesRebuiltWhenDirty", "BM_SequencesRebuiltEveryFrame");
    benchmark::Shutdown();
    return 0;
}
