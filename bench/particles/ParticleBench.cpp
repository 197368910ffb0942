// Update and quad building of 100,000 live particles, in nanoseconds per particle: the
// described particle system (gravity mode, colour, size, spin and direction curves,
// oriented quads) against a tight loop that does the same arithmetic on plain arrays.
#include "particle_nodes/DescribedParticleSystem.h"
#include "stage/director/Director.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/Image.h"
#include "stage/platform/linux/EglSurface.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

using namespace stage;

namespace {

// Sets both the system's particle cap and the loop's array length, and is the divisor for the time
// per particle, so the three stay in step.
constexpr unsigned int kParticles = 100000;
constexpr float kDt = 1.0f / 60;
// Keyed by full benchmark name: the reporter fills it during the run and main reads it afterwards.
std::map<std::string, double> g_nsPerParticle;

// The life of 100000 seconds far outlasts the run, so the particle count holds steady. The last
// number of each curve entry is its place in that life, from 0 to 1.
StringDictionary description() {
    return {{"total_particles", std::to_string(kParticles)},
            {"life", "100000"},
            {"emission_rate", "1e9"},
            {"texture", "dot.png"},
            {"src_blend", "1"},
            {"dest_blend", "771"},
            {"anchor", "{x=0.5,y=0.5}"},
            {"normal", "(0,0,1)"},
            {"pos", "(-50,-50,0)"},
            {"pos_var", "(50,50,0)"},
            {"gravity_x", "0"},
            {"gravity_y", "-10"},
            {"dir", "[(0,20,0,0);(10,40,0,1);]"},
            {"color", "[(1,0.5,0,1,0);(1,0,0,0,1);]"},
            {"size", "[(100,100,0);(50,50,1);]"},
            {"spin", "[(0,0);(360,1);]"}};
}

void systemUpdate(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count.
    static EglSurface surface;
    if (!surface.init(64, 64)) {
        state.SkipWithError("no EGL surface");
        return;
    }
    ShaderCache::sharedShaderCache()->loadDefaultShaders();
    Director::sharedDirector(); // particle systems schedule their update on it
    Image* image = new Image();
    std::vector<unsigned char> rgba(32 * 32 * 4, 255);
    image->initWithRawData(rgba.data(), 32, 32, true, true);
    // The key is the "bench/" prefix passed to initWithDescription plus the texture name in the
    // description, so the picture comes from memory.
    TextureCache::sharedTextureCache()->addUIImage(image, "bench/dot.png");
    image->release();
    ParticleDescription d;
    readParticleDescription(description(), "bench", d);
    auto* system = new DescribedParticleSystem();
    if (!system->initWithDescription(d, "bench/", "bench")) {
        state.SkipWithError("no particle system");
        return;
    }
    // One second at 1e9 particles a second asks for far more than the cap, which fills the system.
    // Emission stops only afterwards; stopped first, the timed updates would have nothing to move.
    system->update(1);
    system->setEmissionRate(0);
    for (auto _ : state)
        system->update(kDt);
    state.SetItemsProcessed(state.iterations() * system->getParticleCount());
    system->release();
}

// The floor: the same per-particle work on structure-of-arrays storage.
void plainArrays(benchmark::State& state) {
    const unsigned int n = kParticles;
    std::vector<float> px(n), py(n), age(n), life(n, 100000), live(n, 100000);
    // Four 40-byte vertices a particle, as the system's extended quads; the update writes
    // their positions and colours.
    constexpr size_t kVertexFloats = 10;
    std::vector<float> out(n * 4 * kVertexFloats);
    for (unsigned int i = 0; i < n; ++i) {
        // Spreads the start positions over -50 to 49 on both axes: particle 12345 starts at x = 45
        // - 50 = -5 and y = 12 - 50 = -38.
        px[i] = static_cast<float>(i % 100) - 50;
        py[i] = static_cast<float>(i / 1000) - 50;
    }
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    for (auto _ : state) {
        for (unsigned int i = 0; i < n; ++i) {
            live[i] -= kDt;
            age[i] += kDt;
            const float t = age[i] / life[i];
            // Gravity's share of the velocity, acceleration times age: -20 at an age of 2 seconds.
            const float ax = 0, ay = -10 * age[i];
            px[i] += (lerp(0, 10, t) + ax) * kDt;
            py[i] += (lerp(20, 40, t) + ay) * kDt;
            // Red is 1 at both ends of the curve but is still interpolated and clamped like the
            // others. Blue is 0 throughout and is left out.
            const float r = std::min(1.0f, std::max(0.0f, lerp(1, 1, t)));
            const float g = std::min(1.0f, std::max(0.0f, lerp(0.5f, 0, t)));
            const float a = std::min(1.0f, std::max(0.0f, lerp(1, 0, t)));
            // Size is a percentage of the 32-pixel picture, halved to give the corner's distance
            // from the centre: 100 gives 16, 50 gives 8.
            const float size = std::max(0.0f, lerp(100, 50, t)) * 32 / 100 / 2;
            const float spin = lerp(0, 360, t) * 3.14159265f / 180;
            const float c = std::cos(spin), s = std::sin(spin);
            float* q = &out[static_cast<size_t>(i) * 4 * kVertexFloats];
            const float corners[4][2] = {
                {-size, size}, {-size, -size}, {size, size}, {size, -size}};
            for (int k = 0; k < 4; ++k) {
                float* v = q + k * kVertexFloats;
                // Rotates the corner about the centre, then moves it to the particle. With size 16
                // and a quarter turn, (-16, 16) becomes (-16, -16) before the move.
                v[0] = corners[k][0] * c - corners[k][1] * s + px[i];
                v[1] = corners[k][0] * s + corners[k][1] * c + py[i];
                v[2] = 0;
                v[3] = r + g + a; // the colour bytes; texture coordinates and offset stay
            }
        }
        // Makes the written vertices count as used, so the compiler can't drop the stores.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The adjusted time is per iteration in the run's own unit: 5 ms becomes 5 * 1e9 / 1e3 /
        // 100000 = 50 ns per particle.
        for (const Run& run : runs)
            g_nsPerParticle[run.benchmark_name()] =
                run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit) /
                kParticles;
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("particles/system", systemUpdate)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("particles/plain_arrays", plainArrays)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark left out by a command-line filter has no entry, so the lookup yields 0; the
    // check on floor below then avoids dividing by it.
    const double ours = g_nsPerParticle["particles/system"];
    const double floor = g_nsPerParticle["particles/plain_arrays"];
    std::printf("\nParticle update and quads, ns per particle: system %.1f, plain arrays %.1f",
                ours, floor);
    if (floor > 0)
        std::printf(", system/floor %.2f", ours / floor);
    std::printf("\n");
    return 0;
}
