// The sample game's town, loaded headless from the built package as the game loads it,
// against reference pictures: at the player's start, and again after the camera moved to
// the far corner. The references are redrawn by running the test with
// QN_WRITE_MAP_REFERENCES set (they are written instead of compared).
#include "MapReference.h"

#include "map/QuarnMap.h"
#include "map/QuarnMapStack.h"

#include "RenderFixture.h"

#include "stage/io/FileUtils.h"
#include "stage/scene/Layer.h"

namespace {

class Town : public gfxtest::RenderTest {
protected:
    Town() : RenderTest(320, 240) {}
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(
            stage::FileUtils::sharedFileUtils()->setPackagePath(QN_BINARY_DIR "/sample/package"));
    }
};

} // namespace

TEST_F(Town, TheSampleMapDrawsAsItsReferencesAtBothEnds) {
    stage::Layer* lens = stage::Layer::create();
    QuarnMap* map = QuarnMap::create("map/town.map");
    ASSERT_NE(map, nullptr);
    while (!map->isLoadComplete())
        ASSERT_TRUE(map->parseContinue());
    QuarnAddLayerStack(map, QuarnCreateTopLayer(), true);
    lens->addChild(map);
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
