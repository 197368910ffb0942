// One director frame of 200 sprites (32 x 32) on an 800 x 480 surface, each drawn
// through its own gray canvas (the program and its uniforms loaded per sprite), against
// the same sprites drawn normally. The draw calls of a frame are reported with each.
#include "HeadlessDirector.h"
#include "PeerRatio.h"

#include "effects/GrayCanvas.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/gl/Texture2D.h"
#include "stage/scene/Sprite.h"

#include <vector>

using namespace stage;

namespace {

constexpr int kSprites = 200;

Scene* spriteScene(bool canvases) {
    std::vector<uint8_t> pixels(32 * 32 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    Texture2D* texture = new Texture2D();
    texture->initWithData(pixels.data(), kTexture2DPixelFormat_RGBA8888, 32, 32, Size(32, 32));
    texture->autorelease();
    Scene* scene = Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(Point(20.0f + (i % 20) * 38, 20.0f + (i / 20) * 44));
        if (canvases)
            sprite->setCanvas(GrayCanvas::create(100));
        scene->addChild(sprite);
    }
    return scene;
}

void drawFrames(benchmark::State& state, bool canvases) {
    if (!sharedHeadlessDirector(800, 480)) {
        state.SkipWithError("no EGL surface");
        return;
    }
    showWarmScene(spriteScene(canvases));
    Director* director = Director::sharedDirector();
    for (auto _ : state)
        director->mainLoop();
    state.counters["draw calls"] = director->getDrawCallsLastFrame();
    PoolManager::sharedPoolManager()->drain();
}

void BM_SpritesWithCanvases(benchmark::State& state) {
    drawFrames(state, true);
}
void BM_SpritesWithoutCanvases(benchmark::State& state) {
    drawFrames(state, false);
}
BENCHMARK(BM_SpritesWithCanvases)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpritesWithoutCanvases)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpeedup("BM_SpritesWithCanvases", "BM_SpritesWithoutCanvases");
    benchmark::Shutdown();
    return 0;
}
