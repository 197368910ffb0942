// 50 effects (a fire and a trail each, 320 particles) spread over a map of 4000 x 2000
// points, one manager frame per iteration: culled by their position against an
// 800 x 480 view, against the same scene with culling off. Both scenes run a second
// before the measuring starts, so that their particle arrays are full.
#include "PeerRatio.h"

#include "QnParticleCtrl/QnEffectUnit.h"
#include "QnParticleCtrl/QnParticleMgr.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/director/Director.h"
#include "stage/gl/ShaderCache.h"
#include "stage/platform/linux/EglSurface.h"
#include "stage/scene/Layer.h"

#include <string>

using namespace stage;

namespace {

constexpr int kColumns = 10, kRows = 5;
constexpr float kSpacing = 400;
constexpr float kDt = 1.0f / 30;
const std::string kSamples = QN_PARTICLE_SAMPLES;

bool setUpGl() {
    static EglSurface surface;
    static bool ready = false;
    if (!ready && surface.init(64, 64)) {
        ShaderCache::sharedShaderCache()->loadDefaultShaders();
        Director::sharedDirector();
        ready = true;
    }
    return ready;
}

void playScene(benchmark::State& state, int clipLevel) {
    if (!setUpGl()) {
        state.SkipWithError("no EGL surface");
        return;
    }
    QnParticleMgr* manager = QnParticleMgr::SharedParticleMgr();
    manager->setViewRect(400, 240, 800, 480);
    Layer* layer = Layer::create();
    layer->retain();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            QnEffectUnit* effect = QnEffectUnit::create();
            for (const char* name : {"/fire.plist", "/trail.plist"})
                effect->addParticle(QnParticleUnit::create((kSamples + name).c_str()));
            effect->addDone();
            effect->setDownLayer(layer);
            effect->setUpLayer(layer);
            effect->setClipLevel(clipLevel);
            effect->setPosition(column * kSpacing, row * kSpacing, true);
            effect->play();
        }
    }
    for (int frame = 0; frame < 30; ++frame)
        manager->update(kDt);
    for (auto _ : state)
        manager->update(kDt);
    state.counters["effects"] = manager->getEffNum();
    QnParticleMgr::purgeSharedParticleMgr();
    layer->release();
    PoolManager::sharedPoolManager()->drain();
}

void BM_FiftyEffectsCulled(benchmark::State& state) {
    playScene(state, 1);
}
void BM_FiftyEffectsUnculled(benchmark::State& state) {
    playScene(state, 0);
}
BENCHMARK(BM_FiftyEffectsCulled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiftyEffectsUnculled)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpeedup("BM_FiftyEffectsCulled", "BM_FiftyEffectsUnculled");
    benchmark::Shutdown();
    return 0;
}
