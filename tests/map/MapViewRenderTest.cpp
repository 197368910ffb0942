// A tiled map drawn headless against reference pictures: the first view, a glide that
// streams tiles in (asynchronously) and out, a jump back (synchronous), and the debug
// overlays.
#include "MapReference.h"
#include "MapTestFiles.h"
#include "MapWriter.h"

#include "map/QnMapDebugState.h"
#include "map/QuarnMap.h"
#include "map/QuarnMapStack.h"

#include "RenderFixture.h"

#include "stage/gl/TextureCache.h"
#include "stage/io/Image.h"
#include "stage/scene/Layer.h"

#include <thread>

namespace {

constexpr int kTile = 64, kColumns = 8, kRows = 6;

// Each tile a colour of its own with a white mark in its top left corner, so that a
// misplaced or flipped tile shows.
stage::Color4B tileColour(int col, int row) {
    return stage::Color4B(static_cast<uint8_t>(30 + col * 28), static_cast<uint8_t>(40 + row * 36),
                          static_cast<uint8_t>(220 - col * 12 - row * 10), 255);
}

std::string tilePicture(int col, int row) {
    const stage::Color4B c = tileColour(col, row);
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const bool mark = x < 8 && y < 8;
            rgba.insert(rgba.end(), {mark ? uint8_t(255) : c.r, mark ? uint8_t(255) : c.g,
                                     mark ? uint8_t(255) : c.b, 255});
        }
    stage::Image image;
    EXPECT_TRUE(image.initWithRawData(rgba.data(), kTile, kTile, true, false));
    const std::string path =
        testFilePath("tile_" + std::to_string(col) + "_" + std::to_string(row) + ".png");
    EXPECT_TRUE(image.saveToPNG(path));
    return path;
}

std::string tiledMap() {
    QuarnMapContent content;
    QuarnMapInfo& h = content.info;
    h.tiled = true;
    h.tileColumns = kColumns;
    h.tileRows = kRows;
    h.tileWidth = h.tileHeight = kTile;
    h.edgeRight = h.realWidth = kColumns * kTile;
    h.edgeUp = h.realHeight = kRows * kTile;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col)
            content.tilePaths.push_back(tilePicture(col, row));
    return writeTestFile("view.map", mapbuild::writeMapFile(content));
}

class MapView : public gfxtest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_parent = stage::Layer::create();
        m_parent->retain();
        m_map = QuarnMap::create(tiledMap().c_str());
        ASSERT_NE(m_map, nullptr);
        while (!m_map->isLoadComplete())
            ASSERT_TRUE(m_map->parseContinue());
        QuarnAddLayerStack(m_map, QuarnCreateTopLayer(), true);
        m_parent->addChild(m_map);
    }
    void TearDown() override {
        m_parent->release();
        RenderTest::TearDown();
    }

    // Hands the finished loads over until no tile waits.
    void deliverTiles() {
        while (m_map->pendingTiles() > 0) {
            stage::TextureCache::sharedTextureCache()->addImageAsyncCallBack(0);
            std::this_thread::yield();
        }
    }

    int tilesShown() const { return static_cast<int>(m_map->getMapLayer(0)->getChildrenCount()); }

    void expectReference(const char* name) { expectMapReference(m_frame, m_width, m_height, name); }

    // The colour at a map point in the last frame.
    stage::Color4B at(float x, float y) const {
        const stage::Point lens = m_parent->getPosition();
        return pixel(static_cast<int>(x + lens.x), static_cast<int>(y + lens.y));
    }

    // Whether a one-pixel line of the colour passes within a pixel of the map point.
    bool lineNear(float x, float y, const stage::Color4B& colour) const {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (gfxtest::nearColor(at(x + dx, y + dy), colour, 40))
                    return true;
        return false;
    }

    stage::Layer* m_parent = nullptr;
    QuarnMap* m_map = nullptr;
};

} // namespace

TEST_F(MapView, TilesStreamAroundTheCamera) {
    ASSERT_FALSE(qnMapDebugState().directLoadRes);
    // The first view loads at once: the 240 x 180 load window from the map's bottom left
    // covers columns 0-3 of rows 3-5.
    m_map->setLensCentre(stage::Point(80, 60));
    EXPECT_EQ(m_map->pendingTiles(), 0);
    EXPECT_EQ(tilesShown(), 12);
    render(m_parent);
    expectReference("map_view_start.png");
    EXPECT_TRUE(gfxtest::nearColor(at(96, 32), tileColour(1, 5)));
    EXPECT_TRUE(gfxtest::nearColor(at(2, 62), stage::Color4B(255, 255, 255, 255)));

    // Gliding: each new tile waits hidden for its picture; tiles that leave the window go
    // with their textures.
    bool sawPending = false;
    for (int step = 1; step <= 20; ++step) {
        m_map->setLensCentre(stage::Point(80.0f + step * 16, 60.0f + step * 12));
        sawPending = sawPending || m_map->pendingTiles() > 0;
        deliverTiles();
        EXPECT_LE(tilesShown(), 20);
        EXPECT_EQ(stage::TextureCache::sharedTextureCache()->count(),
                  static_cast<unsigned int>(tilesShown()));
    }
    EXPECT_TRUE(sawPending);
    render(m_parent);
    expectReference("map_view_scrolled.png");
    EXPECT_TRUE(gfxtest::nearColor(at(400, 300), tileColour(6, 1)));

    // A jump loads at once.
    m_map->setLensCentre(stage::Point(80, 60));
    EXPECT_EQ(m_map->pendingTiles(), 0);
    render(m_parent);
    expectReference("map_view_start.png");
}

TEST_F(MapView, DirectLoadSwitchMakesAGlideLoadAtOnce) {
    // Glides of 60 units: a column enters each time.
    m_map->setLensCentre(stage::Point(80, 60));
    qnMapDebugState().directLoadRes = true;
    m_map->setLensCentre(stage::Point(140, 60));
    const int pending = m_map->pendingTiles();
    qnMapDebugState().directLoadRes = false;
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(tilesShown(), 15);
    m_map->setLensCentre(stage::Point(200, 60));
    EXPECT_GT(m_map->pendingTiles(), 0);
    deliverTiles();
}

TEST_F(MapView, ALoadOutlivingItsMapDropsThePicture) {
    m_map->setLensCentre(stage::Point(80, 60));
    m_map->setLensCentre(stage::Point(140, 60));
    ASSERT_GT(m_map->pendingTiles(), 0);
    m_map->removeFromParentAndCleanup(true);
    drainPool();
    while (stage::TextureCache::sharedTextureCache()->pendingAsyncCount() > 0) {
        stage::TextureCache::sharedTextureCache()->addImageAsyncCallBack(0);
        std::this_thread::yield();
    }
    stage::TextureCache::sharedTextureCache()->addImageAsyncCallBack(0);
    EXPECT_EQ(stage::TextureCache::sharedTextureCache()->count(), 0u);
}

TEST_F(MapView, OverlaysDrawTheRecordedPathsOnceAndTheFrameLines) {
    m_map->setLensCentre(stage::Point(80, 60));
    QnMapDebugState& debug = qnMapDebugState();
    debug.drawWalkPath = debug.drawSyncFrame = true;
    debug.addClientPoint(stage::Point(10, 20), true);
    debug.addClientPoint(stage::Point(60, 20), false);
    debug.addServerPoint(stage::Point(10, 50), true);
    debug.addServerPoint(stage::Point(60, 50), false);
    render(m_parent);
    EXPECT_TRUE(debug.clientLines.empty());
    EXPECT_TRUE(debug.serverLine.empty());
    const stage::Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
    EXPECT_TRUE(lineNear(30, 20, red));
    EXPECT_TRUE(lineNear(30, 50, blue));
    EXPECT_TRUE(lineNear(100, 90, red));
    EXPECT_TRUE(lineNear(90, 100, red));
    EXPECT_FALSE(lineNear(90, 90, red));
    // Drawn once: the next frame has no paths.
    debug.drawSyncFrame = false;
    render(m_parent);
    debug.drawWalkPath = false;
    EXPECT_FALSE(lineNear(30, 20, red));
    EXPECT_FALSE(lineNear(30, 50, blue));
}
