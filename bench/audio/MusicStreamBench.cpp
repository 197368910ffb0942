// CPU time per second of playback of a stereo 44.1 kHz Ogg track: the engine's music
// stream (decoding, refilling its buffers, and OpenAL mixing the source) against oggdec
// decoding the same file to /dev/null, both measured in the same run; the engine's
// decoder alone shows which part of the difference is the mixing. The stream plays
// on an OpenAL Soft loopback device, which mixes only when asked, so that the whole
// track runs as fast as the CPU allows instead of in real time.
#include "PeerRatio.h"

#include "stage/audio/MusicStream.h"
#include "stage/audio/OggDecoder.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr double kTrackSeconds = 30.0;

double processCpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double childrenCpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One iteration plays the whole track; the counter is the mean over the iterations.
void reportPerPlaybackSecond(benchmark::State& state, double cpuSeconds) {
    state.SetIterationTime(cpuSeconds);
    benchmark::Counter& perSecond = state.counters["cpu_ms_per_s"];
    perSecond.flags = benchmark::Counter::kAvgIterations;
    perSecond.value += cpuSeconds * 1000.0 / kTrackSeconds;
}

void BM_MusicStream(benchmark::State& state) {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 44100,
                                 0};
    ALCcontext* context = device ? alcCreateContext(device, attributes) : nullptr;
    if (!context || !render || !alcMakeContextCurrent(context)) {
        state.SkipWithError("no OpenAL Soft loopback device");
        return;
    }
    std::vector<int16_t> out(1024 * 2);
    {
        stage::MusicStream music;
        if (!music.open(QN_TRACK)) {
            state.SkipWithError("the track cannot be opened");
            return;
        }
        for (auto _ : state) {
            const double start = processCpuSeconds();
            music.play(false);
            do
                render(device, out.data(), 1024);
            while (music.pump());
            reportPerPlaybackSecond(state, processCpuSeconds() - start);
        }
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

void BM_OggDecoder(benchmark::State& state) {
    std::vector<int16_t> out(8192 * 2);
    for (auto _ : state) {
        const double start = processCpuSeconds();
        stage::OggDecoder decoder;
        if (!decoder.openFile(QN_TRACK)) {
            state.SkipWithError("the track cannot be opened");
            return;
        }
        while (decoder.read(out.data(), 8192) > 0) {
        }
        reportPerPlaybackSecond(state, processCpuSeconds() - start);
    }
}

void BM_Oggdec(benchmark::State& state) {
    for (auto _ : state) {
        const double start = childrenCpuSeconds();
        const pid_t child = fork();
        if (child == 0) {
            execl(QN_OGGDEC, "oggdec", "-Q", "-o", "/dev/null", QN_TRACK, nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("oggdec failed");
            return;
        }
        reportPerPlaybackSecond(state, childrenCpuSeconds() - start);
    }
}

BENCHMARK(BM_MusicStream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_OggDecoder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Oggdec)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Times are CPU seconds for the whole track; below 1 the stream costs more.
    for (const char* subject : {"BM_MusicStream", "BM_OggDecoder"})
        reporter.printSpeedup(std::string(subject) + "/iterations:5/manual_time",
                              "BM_Oggdec/iterations:5/manual_time");
    benchmark::Shutdown();
    return 0;
}
