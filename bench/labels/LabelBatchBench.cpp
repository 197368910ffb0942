// 1,000 labels of one font size on an 800 x 480 surface: one director frame with the
// labels in a label batch (one draw call) against the same labels drawing themselves
// (one each), with the draw calls of a frame reported; and moving every batched label
// by a step, unscaled (its quads shifted) against scaled (its quads laid again).
#include "HeadlessDirector.h"
#include "PeerRatio.h"

#include "label_nodes/LabelBatchNode.h"
#include "label_nodes/LabelStringProvider.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/platform/linux/FreeTypeTextRenderer.h"
#include "stage/scene/LabelTTF.h"

#include <string>
#include <vector>

using namespace stage;

namespace {

constexpr int kLabels = 1000;

bool setUp() {
    static FreeTypeTextRenderer renderer(QN_FONT_FILE);
    if (!sharedHeadlessDirector(800, 480) || !renderer.isValid())
        return false;
    TextRenderer::setShared(&renderer);
    installLabelStringProvider();
    return true;
}

// Labels of names and numbers in a grid, added to parent.
std::vector<LabelTTF*> addLabels(Node* parent) {
    std::vector<LabelTTF*> labels;
    for (int i = 0; i < kLabels; ++i) {
        LabelTTF* label = LabelTTF::create("Name " + std::to_string(i), "", 12);
        label->setPosition(Point(30.0f + (i % 20) * 38, 12.0f + (i / 20) * 9));
        parent->addChild(label);
        labels.push_back(label);
    }
    return labels;
}

void drawFrames(benchmark::State& state, bool batched) {
    if (!setUp()) {
        state.SkipWithError("no EGL surface or font");
        return;
    }
    Scene* scene = Scene::create();
    Node* parent = batched ? static_cast<Node*>(LabelBatchNode::create(12)) : Node::create();
    scene->addChild(parent);
    addLabels(parent);
    showWarmScene(scene);
    Director* director = Director::sharedDirector();
    for (auto _ : state)
        director->mainLoop();
    state.counters["draw calls"] = director->getDrawCallsLastFrame();
    PoolManager::sharedPoolManager()->drain();
}

void moveLabels(benchmark::State& state, float scale) {
    if (!setUp()) {
        state.SkipWithError("no EGL surface or font");
        return;
    }
    LabelBatchNode* batch = LabelBatchNode::create(12);
    batch->retain();
    std::vector<LabelTTF*> labels = addLabels(batch);
    for (LabelTTF* label : labels)
        label->setScale(scale);
    float step = 1;
    for (auto _ : state) {
        for (LabelTTF* label : labels) {
            const Point& p = label->getPosition();
            label->setPosition(Point(p.x + step, p.y));
        }
        step = -step;
    }
    batch->release();
    PoolManager::sharedPoolManager()->drain();
}

void BM_LabelsInBatch(benchmark::State& state) {
    drawFrames(state, true);
}
void BM_LabelsOneByOne(benchmark::State& state) {
    drawFrames(state, false);
}
void BM_MoveBatchedLabels(benchmark::State& state) {
    moveLabels(state, 1);
}
void BM_RelayBatchedLabels(benchmark::State& state) {
    moveLabels(state, 2);
}
BENCHMARK(BM_LabelsInBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelsOneByOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveBatchedLabels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelayBatchedLabels)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpeedup("BM_LabelsInBatch", "BM_LabelsOneByOne");
    reporter.printSpeedup("BM_MoveBatchedLabels", "BM_RelayBatchedLabels");
    benchmark::Shutdown();
    return 0;
}
