// A frame of styled labels against its reference picture: a label batch holding a label
// of each font style, and labels drawing themselves with each line style.
#include "LabelRenderFixture.h"
#include "ReferencePicture.h"

#include "label_nodes/LabelBatchNode.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/LayerColor.h"

using namespace stage;

namespace {

class StyledLabelsRenderTest : public labeltest::LabelRenderTest {
protected:
    StyledLabelsRenderTest() : LabelRenderTest(200, 150) {}
    static LabelTTF* styled(const std::string& text, int fontStyle, const Point& at) {
        LabelTTF* label = LabelTTF::create(text, "", 16);
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(at);
        label->setColor(Color3B(255, 230, 120));
        label->setFrameColor(Color3B(200, 40, 40));
        label->setFontStyle(fontStyle);
        return label;
    }
};

} // namespace

TEST_F(StyledLabelsRenderTest, BatchOfFontStylesAndLabelsWithLineStyles) {
    Node* scene = Node::create();
    // A grey ground, on which the black shadow of style 4 shows.
    scene->addChild(LayerColor::create(Color4B(70, 80, 100, 255)));
    LabelBatchNode* batch = LabelBatchNode::create(16);
    ASSERT_NE(batch, nullptr);
    for (int style = 0; style <= 4; ++style)
        batch->addChild(
            styled("Style " + std::to_string(style), style, Point(6, 122 - 26 * style)));
    scene->addChild(batch);
    const struct {
        int lineStyle;
        Color3B colour;
    } lines[] = {{kLabelLineStyleUnderline, Color3B(80, 200, 255)},
                 {kLabelLineStyleStrikeThrough, Color3B(255, 80, 200)},
                 {kLabelLineStyleBox, Color3B(120, 255, 120)}};
    for (int i = 0; i < 3; ++i) {
        LabelTTF* label = styled("Line", i == 2 ? kLabelFontStyleOutline : kLabelFontStylePlain,
                                 Point(110, 110 - 40 * i));
        label->setLineStyle(lines[i].lineStyle);
        label->setLineColor(lines[i].colour);
        scene->addChild(label);
    }
    // The ground, one draw for the batch, and each line label's copies and line.
    EXPECT_EQ(render(scene), 8u);
    gfxtest::expectReferencePicture(m_frame, m_width, m_height,
                                    QN_SOURCE_DIR "/tests/labels/reference/styled_labels.png",
                                    "QN_WRITE_LABEL_REFERENCES");
}
