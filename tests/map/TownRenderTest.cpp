// The sample game's town and the meadow beyond it, loaded headless from the built package
// as the game loads them, against reference pictures: at the player's start, and again
// after the camera moved to the far corner (the meadow's tiles streaming in and out on
// the way). The references are redrawn by running the test with QN_WRITE_MAP_REFERENCES
// set (they are written instead of compared).
#include "MapReference.h"

#include "map/QuarnMap.h"
#include "map/QuarnMapStack.h"

#include "RenderFixture.h"

#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/scene/Layer.h"

#include <algorithm>
#include <thread>

namespace {

class Town : public gfxtest::RenderTest {
protected:
    Town() : RenderTest(320, 240) {}
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(
            stage::FileUtils::sharedFileUtils()->setPackagePath(QN_BINARY_DIR "/sample/package"));
    }
    // The map loaded in full under a lens, as the game's map API loads it.
    QuarnMap* load(stage::Layer* lens, const char* path) {
        QuarnMap* map = QuarnMap::create(path);
        if (!map)
            return nullptr;
        while (!map->isLoadComplete())
            if (!map->parseContinue())
                return nullptr;
        QuarnAddLayerStack(map, QuarnCreateTopLayer(), true);
        lens->addChild(map);
        return map;
    }
};

} // namespace

TEST_F(Town, TheSampleMapDrawsAsItsReferencesAtBothEnds) {
    stage::Layer* lens = stage::Layer::create();
    QuarnMap* map = load(lens, "map/town.map");
    ASSERT_NE(map, nullptr);
    // The centres of the layout's start and goal cells (2, 21) and (37, 2).
    map->setLensCentre(stage::Point(80, 80));
    render(lens);
    expectMapReference(m_frame, m_width, m_height, "town_start.png");
    map->setLensCentre(stage::Point(1200, 688));
    EXPECT_EQ(lens->getPosition().x, -(1280 - 320));
    EXPECT_EQ(lens->getPosition().y, -(768 - 240));
    render(lens);
    expectMapReference(m_frame, m_width, m_height, "town_goal.png");
}

TEST_F(Town, TheMeadowStreamsItsTilesAlongTheTrack) {
    // 10 x 6 tiles of 192: 1920 x 1152, the track on the diagonal from the bottom left.
    constexpr int kWidth = 1920, kHeight = 1152, kTiles = 60;
    stage::Layer* lens = stage::Layer::create();
    QuarnMap* map = load(lens, "map/meadow.map");
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isTiled());
    const auto tilesShown = [&] {
        return static_cast<int>(map->getMapLayer(0)->getChildrenCount());
    };
    map->setLensCentre(stage::Point(0, 0)); // pinned to the bottom left corner
    EXPECT_EQ(map->pendingTiles(), 0);
    render(lens);
    expectMapReference(m_frame, m_width, m_height, "meadow_start.png");

    // Along the track in strides of 48 x 28.8: tiles ahead wait for their pictures, tiles
    // behind go.
    bool sawPending = false;
    int mostShown = 0;
    for (int step = 1; step <= 40; ++step) {
        map->setLensCentre(stage::Point(step * kWidth / 40.0f, step * kHeight / 40.0f));
        sawPending = sawPending || map->pendingTiles() > 0;
        while (map->pendingTiles() > 0) {
            stage::TextureCache::sharedTextureCache()->addImageAsyncCallBack(0);
            std::this_thread::yield();
        }
        mostShown = std::max(mostShown, tilesShown());
    }
    EXPECT_TRUE(sawPending);
    EXPECT_LT(mostShown, kTiles / 2);
    EXPECT_EQ(lens->getPosition().x, -(kWidth - 320));
    EXPECT_EQ(lens->getPosition().y, -(kHeight - 240));
    render(lens);
    expectMapReference(m_frame, m_width, m_height, "meadow_goal.png");
}
