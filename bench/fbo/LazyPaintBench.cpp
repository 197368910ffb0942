// One director frame of a static panel of 500 coloured 20 x 12 layers on an 800 x 480
// surface: lazily painted, so drawn from its proxy texture once it has stayed unchanged
// for three frames, against drawing its 500 layers every frame. The draw calls of a
// frame are reported with each.
#include "HeadlessDirector.h"
#include "PeerRatio.h"

#include "stage/base/AutoreleasePool.h"
#include "stage/scene/LayerColor.h"

using namespace stage;

namespace {

constexpr int kColumns = 25, kRows = 20;

Scene* panelScene(bool lazy) {
    Scene* scene = Scene::create();
    Node* panel = Node::create();
    panel->setContentSize(Size(kColumns * 24, kRows * 16));
    panel->setPosition(100, 80);
    for (int i = 0; i < kColumns * kRows; ++i) {
        const Color4B color(static_cast<uint8_t>(i * 13), static_cast<uint8_t>(i * 29),
                            static_cast<uint8_t>(i * 47), 255);
        LayerColor* cell = LayerColor::create(color, 20, 12);
        cell->setPosition((i % kColumns) * 24.0f, (i / kColumns) * 16.0f);
        panel->addChild(cell);
    }
    panel->setLazyPaint(lazy);
    scene->addChild(panel);
    return scene;
}

void drawFrames(benchmark::State& state, bool lazy) {
    if (!sharedHeadlessDirector(800, 480)) {
        state.SkipWithError("no EGL surface");
        return;
    }
    Director* director = Director::sharedDirector();
    director->setLazyPaintCount(3);
    showWarmScene(panelScene(lazy));
    director->mainLoop();
    for (auto _ : state)
        director->mainLoop();
    state.counters["draw calls"] = director->getDrawCallsLastFrame();
    PoolManager::sharedPoolManager()->drain();
}

void BM_LazyPanelFromProxy(benchmark::State& state) {
    drawFrames(state, true);
}
void BM_PanelDrawnEachFrame(benchmark::State& state) {
    drawFrames(state, false);
}
BENCHMARK(BM_LazyPanelFromProxy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelDrawnEachFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpeedup("BM_LazyPanelFromProxy", "BM_PanelDrawnEachFrame");
    benchmark::Shutdown();
    return 0;
}
