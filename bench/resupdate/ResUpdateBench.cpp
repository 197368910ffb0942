// The two heavy file steps of an update on 100 MB inputs: merging a new package of
// 20,000 entries into an old one, against cp of both packages; unpacking an update
// archive into the five new packages, against unzip -p of the archive to /dev/null.
#include "PackBuilder.h"
#include "PeerRatio.h"

#include "resverify/ResKinds.h"
#include "resverify/ResMerge.h"
#include "resverify/ResUnpack.h"
#include "stage/base/Clock.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 20000;
constexpr size_t kEntrySize = 5000;
const char* const kKindDirs[] = {"resuser/UI/", "resuser/map/", "lua/", "resuser/music/", "other/"};

// The working folder: the storage root of the file utilities, its resource directory,
// and the master copies the merge starts from each time.
struct Workspace {
    std::string root;
    std::string res() const { return root + "/qngame/"; }

    Workspace() {
        root = (fs::temp_directory_path() / ("qn_resupdate_bench_" + std::to_string(getpid())))
                   .string();
        fs::create_directories(root + "/qngame");
        fs::create_directories(root + "/masters");
        stage::FileUtils::sharedFileUtils()->setWritablePath(root);
        std::mt19937 random(7);
        auto bytes = [&random](size_t n, size_t randomPart) {
            std::string data(n, '\0');
            for (size_t i = 0; i < randomPart; ++i)
                data[i] = static_cast<char>(random());
            return data;
        };
        // Old and new ui packages: half of the new entries replace old ones.
        std::vector<packager::Resource> old, fresh;
        for (int i = 0; i < kEntries; ++i) {
            old.push_back(
                {"resuser/UI/" + std::to_string(i) + ".png", bytes(kEntrySize, kEntrySize)});
            fresh.push_back({"resuser/UI/" + std::to_string(i + kEntries / 2) + ".png",
                             bytes(kEntrySize, kEntrySize)});
        }
        packager::writePackage(root + "/masters/ui.mpq", old);
        packager::writePackage(root + "/masters/ui_un.mpq", fresh);
        // An archive of about 100 MB: entries of every kind, half random and half zeros.
        std::vector<packager::Resource> update;
        for (int i = 0; i < kEntries; ++i)
            update.push_back(
                {kKindDirs[i % 5] + std::to_string(i) + ".dat", bytes(2 * kEntrySize, kEntrySize)});
        packager::writeArchive(root + "/masters/update.zip", update);
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    int64_t mergeInputBytes() const {
        return static_cast<int64_t>(fs::file_size(root + "/masters/ui.mpq") +
                                    fs::file_size(root + "/masters/ui_un.mpq"));
    }
    int64_t archiveBytes() const {
        return static_cast<int64_t>(fs::file_size(root + "/masters/update.zip"));
    }
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

void placeMergeInputs(const Workspace& w) {
    for (const char* name : {"ui.mpq", "ui_un.mpq"})
        fs::copy_file(w.root + "/masters/" + name, w.res() + name,
                      fs::copy_options::overwrite_existing);
}

void BM_Merge(benchmark::State& state) {
    Workspace& w = workspace();
    for (auto _ : state) {
        state.PauseTiming();
        placeMergeInputs(w);
        state.ResumeTiming();
        ResMerge merge(stage::Clock::system());
        ResStep step;
        while ((step = merge.step(kResUi, 1 << 30)) == ResStep::kPaused) {
        }
        if (step != ResStep::kDone)
            state.SkipWithError("merge failed");
    }
    state.SetBytesProcessed(state.iterations() * w.mergeInputBytes());
}

void BM_CpPeer(benchmark::State& state) {
    Workspace& w = workspace();
    const std::string copy =
        "cp " + w.root + "/masters/ui.mpq " + w.root + "/masters/ui_un.mpq " + w.root + "/copy/";
    fs::create_directories(w.root + "/copy");
    for (auto _ : state)
        if (std::system(copy.c_str()) != 0)
            state.SkipWithError("cp failed");
    state.SetBytesProcessed(state.iterations() * w.mergeInputBytes());
}

void BM_Unpack(benchmark::State& state) {
    Workspace& w = workspace();
    for (auto _ : state) {
        ResUnpack unpack(stage::Clock::system());
        if (!unpack.open(w.root + "/masters/update.zip", false, false)) {
            state.SkipWithError("archive does not open");
            break;
        }
        ResStep step;
        while ((step = unpack.step(1 << 30)) == ResStep::kPaused) {
        }
        if (step != ResStep::kDone)
            state.SkipWithError("unpack failed");
    }
    state.SetBytesProcessed(state.iterations() * w.archiveBytes());
}

void BM_UnzipPeer(benchmark::State& state) {
    Workspace& w = workspace();
    const std::string command = "unzip -p " + w.root + "/masters/update.zip > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("unzip failed");
    state.SetBytesProcessed(state.iterations() * w.archiveBytes());
}

BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CpPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnzipPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The unpack logs every entry; only failures are worth printing here.
    stage::setLogSink([](int priority, const std::string& tag, const std::string& message) {
        if (priority >= stage::LOG_WARN)
            fprintf(stderr, "%c/%s: %s\n", stage::logPriorityLetter(priority), tag.c_str(),
                    message.c_str());
    });
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Above 1 the subject is faster than its peer.
    reporter.printSpeedup("BM_Merge/iterations:3/real_time", "BM_CpPeer/iterations:3/real_time");
    reporter.printSpeedup("BM_Unpack/iterations:3/real_time",
                          "BM_UnzipPeer/iterations:3/real_time");
    benchmark::Shutdown();
    return 0;
}
