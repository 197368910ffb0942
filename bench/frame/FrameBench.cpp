// Frame overhead, headless on Mesa: an empty scene, 2,000 sprites in one batch node and,
// as the batch's peer, the same 2,000 sprites drawn one by one. Each frame is the
// director's whole loop (logic, drawing, buffer swap) and waits for the GL work to end.
#include "HeadlessDirector.h"

#include "stage/gl/Texture2D.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteBatchNode.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

using namespace stage;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kSprites = 2000;

// Owns the surface and the one texture that the sprite scenes share. It is a function-local static
// because the view's swap callback holds a reference to the surface, which must therefore outlive
// the frames.
class Stage {
public:
    static Stage& shared() {
        static Stage stage;
        return stage;
    }
    bool ready() const { return m_ready; }
    Texture2D* texture() const { return m_texture; }

private:
    Stage() {
        // The surface comes first because creating the texture needs a current GL context. On
        // failure the texture stays null and ready() stays false.
        if (!openHeadlessDirector(m_surface, kWidth, kHeight))
            return;
        std::vector<unsigned char> pixels(32 * 32 * 4);
        // Steps one RGBA pixel at a time, with i as the byte offset. Red and blue wrap modulo 256:
        // at i = 40 red is 280 - 256 = 24. Alpha stays opaque.
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = static_cast<unsigned char>(i * 7);
            pixels[i + 1] = 128;
            pixels[i + 2] = static_cast<unsigned char>(255 - i);
            pixels[i + 3] = 255;
        }
        m_texture = new Texture2D();
        m_ready = m_texture->initWithData(pixels.data(), kTexture2DPixelFormat_RGBA8888, 32, 32,
                                          Size(32, 32));
    }

    EglSurface m_surface;
    Texture2D* m_texture = nullptr;
    bool m_ready = false;
};

// Reseeds on each call, so the batched and the unbatched scene get the same positions and angles
// and differ only in how they are drawn.
void scatter(Node* parent, Texture2D* texture, int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), angle(0, 360);
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(Point(x(random), y(random)));
        sprite->setRotation(angle(random));
        parent->addChild(sprite);
    }
}

Scene* emptyScene() {
    return Scene::create();
}

Scene* batchedScene() {
    Scene* scene = Scene::create();
    SpriteBatchNode* batch =
        SpriteBatchNode::createWithTexture(Stage::shared().texture(), kSprites);
    scatter(batch, Stage::shared().texture(), kSprites);
    scene->addChild(batch);
    return scene;
}

Scene* unbatchedScene() {
    Scene* scene = Scene::create();
    scatter(scene, Stage::shared().texture(), kSprites);
    return scene;
}

// Takes a function instead of a finished scene because the sprite scenes need the texture, which
// may be used only after the ready() check. Switching scenes and the warm-up frames happen before
// the timed loop.
void runFrames(benchmark::State& state, Scene* (*make)()) {
    if (!Stage::shared().ready()) {
        state.SkipWithError("no GL surface");
        return;
    }
    showWarmScene(make());
    Director* director = Director::sharedDirector();
    for (auto _ : state)
        director->mainLoop();
    // Read after the loop, so it describes the last frame drawn, not a sum over the iterations.
    state.counters["draw_calls"] = director->getDrawCallsLastFrame();
}

void BM_FrameEmptyScene(benchmark::State& state) {
    runFrames(state, emptyScene);
}
void BM_FrameBatched2000(benchmark::State& state) {
    runFrames(state, batchedScene);
}
void BM_FrameUnbatched2000(benchmark::State& state) {
    runFrames(state, unbatchedScene);
}
BENCHMARK(BM_FrameEmptyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameBatched2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUnbatched2000)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Times are stored in each benchmark's own unit without conversion. The ratios hold because
    // all three are registered in microseconds; a different unit on one of them would skew its
    // ratio.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Above 1 means that what takes longer than over: 900 against 300 prints 3.00. If either benchmark
// was filtered out or failed, nothing is printed.
void printRatio(const RatioReporter& reporter, const char* what, const char* over) {
    auto a = reporter.times.find(what), b = reporter.times.find(over);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0)
        return;
    std::printf("ratio %s / %s = %.2f\n", what, over, a->second / b->second);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered functions exactly, or the lookup fails and the line is
    // silently left out.
    printRatio(reporter, "BM_FrameBatched2000", "BM_FrameEmptyScene");
    printRatio(reporter, "BM_FrameUnbatched2000", "BM_FrameBatched2000");
    benchmark::Shutdown();
    return 0;
}
