// A 4,000 x 3,000 grid map with 12 layers and 20,000 picture cells over 20 cell sheets,
// headless on Mesa.
// - Loading: every loading step of the map node (sheets decoded, sprites built), with the
//   longest single step as a counter (it should stay under a frame at 30 frames a
//   second), against the floor of reading and parsing the same bytes without sprites.
// - Drawing while the camera glides over the map, with 500 objects in a map batch
//   layer, against the same objects in a plain layer, each drawn on its own. Each frame
//   is the director's whole loop and waits for the GL work to end.
#include "HeadlessDirector.h"
#include "MapWriter.h"
#include "PeerRatio.h"

#include "map/QuarnMap.h"
#include "map/QuarnMapFile.h"
#include "map/QuarnMapStack.h"

#include "stage/base/AutoreleasePool.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/io/Image.h"
#include "stage/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace stage;

namespace {

constexpr int kWidth = 800, kHeight = 480;
constexpr int kMapWidth = 4000, kMapHeight = 3000, kCell = 32;
constexpr int kColumns = kMapWidth / kCell, kRows = (kMapHeight + kCell - 1) / kCell;
constexpr int kSheets = 20, kSheetCells = 8; // 8 x 8 cells of 32 a sheet
constexpr int kCells = 20000, kObjects = 500;
// The objects stand in the part of the map that the camera sweeps, a quarter of them in
// view at a time.
constexpr float kSweepWidth = 2 * kWidth, kSweepHeight = 2 * kHeight;

std::string scratch(const std::string& name) {
    return "/tmp/qn_bench_map_" + std::to_string(getpid()) + "_" + name;
}

std::string writeSheet(int index) {
    const int side = kSheetCells * kCell;
    std::vector<unsigned char> rgba(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<unsigned char>(index * 12 + i / 4 % 97);
        rgba[i + 1] = static_cast<unsigned char>(i / 4 / side);
        rgba[i + 2] = static_cast<unsigned char>(200 - index * 5);
        rgba[i + 3] = 255;
    }
    Image image;
    image.initWithRawData(rgba.data(), side, side, true, false);
    const std::string path = scratch("sheet" + std::to_string(index) + ".png");
    image.saveToPNG(path);
    return path;
}

// Layer 0 holds a full ground; the other layers share the rest of the cells, one in
// twenty of them animated over four frames.
QuarnMapContent bigMap() {
    QuarnMapContent content;
    QuarnMapInfo& h = content.info;
    h.realWidth = h.edgeRight = kMapWidth;
    h.realHeight = h.edgeUp = kMapHeight;
    h.gridColumns = h.wallColumns = kColumns;
    h.gridRows = h.wallRows = kRows;
    h.cellWidth = h.cellHeight = h.wallCellWidth = h.wallCellHeight = kCell;
    content.walls.assign(static_cast<size_t>(kColumns) * kRows, 0);
    for (int i = 0; i < kSheets; ++i)
        content.resources.push_back({i, writeSheet(i)});
    std::mt19937 random(11);
    std::uniform_int_distribution<int> sheet(0, kSheets - 1), spot(0, kSheetCells - 1);
    const int ground = kColumns * kRows;
    const int perLayer = (kCells - ground) / (kQuarnMapLayerCount - 1);
    for (int layer = 0; layer < kQuarnMapLayerCount; ++layer) {
        QuarnMapLayerCells& cells = content.layers[layer];
        cells.present = true;
        const int count = layer == 0 ? ground : perLayer;
        // Cells in row order, spread over the grid.
        for (int k = 0; k < count; ++k) {
            const long index = layer == 0 ? k : static_cast<long>(k) * ground / count;
            QuarnCell cell;
            cell.col = static_cast<int>(index % kColumns);
            cell.row = static_cast<int>(index / kColumns);
            cell.resId = layer == 0 ? k % 4 : sheet(random);
            if (layer > 0 && k % 20 == 0) {
                cell.animated = true;
                cell.delay = 6;
                for (int f = 0; f < 4; ++f)
                    cell.frames.emplace_back(f, spot(random));
            } else {
                cell.x = spot(random);
                cell.y = spot(random);
            }
            cells.cells.push_back(std::move(cell));
        }
    }
    return content;
}

class Stage {
public:
    static Stage& shared() {
        static Stage stage;
        return stage;
    }
    bool ready() const { return m_ready; }
    const std::string& mapPath() const { return m_mapPath; }

private:
    Stage() {
        if (!openHeadlessDirector(m_surface, kWidth, kHeight))
            return;
        const std::vector<unsigned char> bytes = mapbuild::writeMapFile(bigMap());
        m_mapPath = scratch("big.map");
        std::ofstream(m_mapPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        m_ready = true;
    }

    EglSurface m_surface;
    std::string m_mapPath;
    bool m_ready = false;
};

// Runs every loading step; the longest one in seconds.
double loadAll(QuarnMap* map) {
    double longest = 0;
    while (!map->isLoadComplete()) {
        const auto start = std::chrono::steady_clock::now();
        const bool going = map->parseContinue();
        longest = std::max(
            longest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!going)
            return -1;
    }
    return longest;
}

void BM_MapLoadAllSteps(benchmark::State& state) {
    if (!Stage::shared().ready()) {
        state.SkipWithError("no GL surface");
        return;
    }
    double longest = 0;
    int steps = 0;
    for (auto _ : state) {
        QuarnMap* map = QuarnMap::create(Stage::shared().mapPath().c_str());
        const double step = loadAll(map);
        if (step < 0) {
            state.SkipWithError("the map did not load");
            return;
        }
        longest = std::max(longest, step);
        steps = map->totalSteps();
        state.PauseTiming();
        PoolManager::sharedPoolManager()->drain();
        TextureCache::sharedTextureCache()->removeAllTextures();
        state.ResumeTiming();
    }
    state.counters["longest_step_ms"] = longest * 1000;
    state.counters["steps"] = steps;
}

void BM_MapReadAndParseFloor(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<unsigned char> bytes;
        FileUtils* files = FileUtils::sharedFileUtils();
        files->getFileData(files->fullPathForFilename(Stage::shared().mapPath()), bytes);
        QuarnMapContent content;
        if (!readQuarnMapFile(bytes.data(), bytes.size(), content)) {
            state.SkipWithError("the map did not parse");
            return;
        }
        benchmark::DoNotOptimize(content.layers[11].cells.data());
    }
}

// The loaded map in a scene under its lens layer, 500 objects of one sheet attached by
// kind: a batch layer or a plain one.
Scene* mapScene(int objectKind, QuarnMap*& map) {
    Scene* scene = Scene::create();
    Layer* lens = Layer::create();
    scene->addChild(lens);
    map = QuarnMap::create(Stage::shared().mapPath().c_str());
    loadAll(map);
    QuarnAddLayerStack(map, QuarnCreateTopLayer(), true);
    lens->addChild(map);
    Texture2D* sheet = TextureCache::sharedTextureCache()->addImage(scratch("sheet0.png"));
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(0, kSweepWidth), y(0, kSweepHeight);
    for (int i = 0; i < kObjects; ++i) {
        Sprite* object = Sprite::createWithTexture(sheet, Rect(0, 0, kCell, 2 * kCell));
        object->setPosition(Point(x(random), y(random)));
        QuarnAttachToMap(map, object, objectKind);
    }
    map->setLensCentre(Point(kWidth / 2.0f, kHeight / 2.0f));
    return scene;
}

void scrollFrames(benchmark::State& state, int objectKind) {
    if (!Stage::shared().ready()) {
        state.SkipWithError("no GL surface");
        return;
    }
    QuarnMap* map = nullptr;
    showWarmScene(mapScene(objectKind, map));
    Director* director = Director::sharedDirector();
    // The camera glides diagonally across the objects' part and back.
    float t = 0;
    for (auto _ : state) {
        t += 4;
        const float u = std::fmod(t, 2.0f * kSweepWidth);
        const float across = u < kSweepWidth ? u : 2.0f * kSweepWidth - u;
        map->setLensCentre(Point(across, across * kSweepHeight / kSweepWidth));
        director->mainLoop();
    }
    state.counters["draw_calls"] = director->getDrawCallsLastFrame();
}

void BM_MapScrollBatchedObjects(benchmark::State& state) {
    scrollFrames(state, QN_MAP_GOODS);
}
void BM_MapScrollObjectsOneByOne(benchmark::State& state) {
    scrollFrames(state, QN_MAP_SELECTION);
}

BENCHMARK(BM_MapLoadAllSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapReadAndParseFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapScrollBatchedObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapScrollObjectsOneByOne)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpeedup("BM_MapReadAndParseFloor", "BM_MapLoadAllSteps");
    reporter.printSpeedup("BM_MapScrollBatchedObjects", "BM_MapScrollObjectsOneByOne");
    benchmark::Shutdown();
    return 0;
}
