// The names over a map: the map's labels slot is a label batch for its font size, and
// outlined names attached there are drawn together in one call.
#include <gtest/gtest.h>

#include "LabelRenderFixture.h"
#include "label_nodes/LabelBatchNode.h"
#include "map/QuarnMap.h"
#include "map/QuarnMapStack.h"
#include "stage/scene/LabelTTF.h"

using namespace stage;

namespace {
using MapLabelsTest = labeltest::LabelRenderTest;
} // namespace

TEST_F(MapLabelsTest, OutlinedNamesOverTheMapDrawInOneCall) {
    QuarnMap* map = QuarnMap::create();
    ASSERT_TRUE(map->init(m_width, m_height));
    QuarnAddLayerStack(map, QuarnCreateTopLayer(), false);
    Node* slot = map->getTopLayer()->getChildByTag(QN_MAP_LABELS);
    ASSERT_NE(dynamic_cast<LabelBatchNode*>(slot), nullptr);
    EXPECT_EQ(slot->getZOrder(), QN_MAP_LABELS);

    const struct {
        const char* name;
        Point at;
    } names[] = {{"Aria", Point(40, 30)}, {"Borin", Point(110, 60)}, {"Cyra", Point(60, 95)}};
    for (const auto& n : names) {
        LabelTTF* label = LabelTTF::create(n.name, "Names", kQuarnMapLabelFontSize);
        label->setFontStyle(kLabelFontStyleOutline);
        label->setFrameColor(Color3B(255, 0, 0));
        label->setPosition(n.at);
        EXPECT_TRUE(QuarnAttachToMap(map, label, QN_MAP_LABELS)) << n.name;
    }
    EXPECT_EQ(slot->getChildrenCount(), 3u);
    EXPECT_EQ(render(map->getTopLayer()), 1u);
    // Each name shows in white (the thin strokes blend with the rim), rimmed in red,
    // around where it stands.
    for (const auto& n : names) {
        int white = 0, red = 0;
        for (int y = static_cast<int>(n.at.y) - 10; y <= static_cast<int>(n.at.y) + 10; ++y) {
            for (int x = static_cast<int>(n.at.x) - 20; x <= static_cast<int>(n.at.x) + 20; ++x) {
                const Color4B c = pixel(x, y);
                white += c.r > 200 && c.g > 160 && c.b > 160;
                red += c.r > 200 && c.g < 40;
            }
        }
        EXPECT_GT(white, 5) << n.name;
        EXPECT_GT(red, 5) << n.name;
    }
}
