// Labels in a label batch on a real GL context: the glyph cells and atlas slots a label
// takes and gives back on string and style changes, moves by delta and re-layouts,
// hidden labels, out-of-order centre calls, running out of cells, labels taken out of
// the batch, and a batched label drawn exactly as it draws on its own.
#include "LabelRenderFixture.h"

#include "label_nodes/LabelBatchNode.h"
#include "label_nodes/LabelCenterBatch.h"
#include "stage/director/Director.h"
#include "stage/gl/Texture2D.h"
#include "stage/platform/Log.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/Sprite.h"

#include <cstring>
#include <vector>

using namespace stage;
using namespace gfxtest;

namespace {

class LabelBatchTest : public labeltest::LabelRenderTest {
protected:
    LabelBatchNode* batch(float fontSize = 12) {
        LabelBatchNode* node = LabelBatchNode::create(fontSize);
        EXPECT_NE(node, nullptr);
        return node;
    }
    LabelTTF* batched(LabelBatchNode* node, const std::string& text) {
        LabelTTF* label = LabelTTF::create(text, "", 12);
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(Point(10, 20));
        node->addChild(label);
        return label;
    }
    static LabelCenterBatch* centreOf(LabelTTF* label) {
        return dynamic_cast<LabelCenterBatch*>(label->getLabelCenter());
    }
    // The label's quads in the atlas, in the centre's order.
    static std::vector<V3F_C4B_T2F_Quad> quadsOf(LabelTTF* label) {
        const LabelCenterBatch* centre = centreOf(label);
        std::vector<V3F_C4B_T2F_Quad> quads;
        for (int index : centre->getIndices())
            quads.push_back(centre->getMaster()->getAtlas()->getQuads()[index]);
        return quads;
    }
    static bool isZero(const V3F_C4B_T2F_Quad& quad) {
        static const unsigned char zero[sizeof(V3F_C4B_T2F_Quad)] = {};
        return std::memcmp(&quad, zero, sizeof zero) == 0;
    }
    // Shifts the label's quads behind its back, so that a re-layout shows.
    static void displace(LabelTTF* label) {
        const LabelCenterBatch* centre = centreOf(label);
        centre->getMaster()->updateAtlasOffset(centre->getQuadCount(), centre->getIndices().data(),
                                               Point(100, 0));
    }
};

} // namespace

TEST_F(LabelBatchTest, ABatchedLabelTakesCellsAndSlotsAndGivesThemBack) {
    LabelBatchNode* node = batch();
    LabelMaster* master = node->getMaster();
    const size_t freeCells = master->getSplit()->freeCount();
    LabelTTF* label = batched(node, "abca");
    LabelCenterBatch* centre = centreOf(label);
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(centre->isAlloced());
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(centre->getQuadCount(), 4);
    EXPECT_EQ(master->getBitmap().countBit(), 4);
    EXPECT_EQ(master->getSplit()->freeCount(), freeCells - 3);
    ImageArray* glyphs = dynamic_cast<ImageArray*>(label->getStringDelegate());
    EXPECT_EQ(master->charInfo(glyphs->frameAt(0))->count, 2);
    float width = 0, ascent = 0, descent = 0;
    glyphs->getImageMatrics(width, ascent, descent);
    EXPECT_EQ(label->getContentSize(), Size(width, ascent + descent));
    // Laid left to right on the baseline from the label's position.
    const std::vector<V3F_C4B_T2F_Quad> quads = quadsOf(label);
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.x, 10);
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.y, 20);
    EXPECT_FLOAT_EQ(quads[1].bl.vertices.x, 10 + glyphs->frameAt(0)->getWidth());
    EXPECT_FLOAT_EQ(quads[3].br.vertices.x, 10 + width);

    // A new string gives back the old glyphs and takes the new ones.
    label->setString("zz");
    EXPECT_EQ(centre->getQuadCount(), 2);
    EXPECT_EQ(master->getBitmap().countBit(), 2);
    EXPECT_EQ(master->getSplit()->freeCount(), freeCells - 1);
    EXPECT_FALSE(master->hasChar(glyphs->frameAt(0)));

    // A colour reaches the quads.
    label->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(quadsOf(label)[1].tr.colors, Color4B(255, 0, 0, 255));

    // Taken out, the label draws itself again and the atlas is empty.
    node->removeChild(label, true);
    EXPECT_EQ(master->getBitmap().countBit(), 0);
    EXPECT_EQ(master->getSplit()->freeCount(), freeCells);

    // Empty and malformed text: no glyphs, and a replacement glyph per bad sequence.
    LabelTTF* empty = batched(node, "");
    EXPECT_EQ(centreOf(empty)->getQuadCount(), 0);
    EXPECT_EQ(empty->getContentSize(), Size());
    empty->setString("\xff");
    EXPECT_EQ(centreOf(empty)->getQuadCount(), 1);
    EXPECT_GT(empty->getContentSize().width, 0);
    node->removeChild(empty, true);

    // Only TrueType labels join a batch.
    node->addChild(Sprite::create());
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_EQ(LabelBatchNode::create(0), nullptr);
    EXPECT_EQ(LabelBatchNode::create(100000), nullptr);
}

TEST_F(LabelBatchTest, LabelTakenOutOfTheBatchDrawsItself) {
    LabelBatchNode* node = batch();
    LabelTTF* label = batched(node, "Out");
    label->retain();
    node->removeChild(label, true);
    EXPECT_EQ(label->getLabelCenter(), nullptr);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(render(label), 1u);

    // Kept by someone else when its batch goes, a label draws itself too.
    batch()->addChild(label);
    EXPECT_EQ(label->getTexture(), nullptr);
    drainPool();
    EXPECT_EQ(label->getLabelCenter(), nullptr);
    EXPECT_NE(label->getTexture(), nullptr);
    label->release();
}

TEST_F(LabelBatchTest, FontStyleChangeReallocatesAndTheSameStyleDoesNothing) {
    LabelBatchNode* node = batch();
    LabelTTF* label = batched(node, "ab");
    LabelMaster* master = node->getMaster();
    ImageArray* glyphs = dynamic_cast<ImageArray*>(label->getStringDelegate());
    label->setFontStyle(kLabelFontStyleOutlineShadow);
    EXPECT_EQ(centreOf(label)->getQuadCount(), 12);
    EXPECT_EQ(master->getBitmap().countBit(), 12);
    EXPECT_EQ(master->charInfo(glyphs->frameAt(0))->count, 1);
    // The first copy of each glyph is black at (1, -2), the last the label's own at (0, 0).
    label->setColor(Color3B(0, 255, 0));
    std::vector<V3F_C4B_T2F_Quad> quads = quadsOf(label);
    EXPECT_EQ(quads[0].bl.colors, Color4B(0, 0, 0, 255));
    EXPECT_EQ(quads[5].bl.colors, Color4B(0, 255, 0, 255));
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.x, quads[5].bl.vertices.x + 1);
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.y, quads[5].bl.vertices.y - 2);
    EXPECT_EQ(quads[6].bl.colors, Color4B(0, 0, 0, 255));

    displace(label);
    quads = quadsOf(label);
    label->setFontStyle(kLabelFontStyleOutlineShadow);
    EXPECT_EQ(std::memcmp(quads.data(), quadsOf(label).data(), quads.size() * sizeof quads[0]), 0);
    label->setFontStyle(kLabelFontStylePlain);
    EXPECT_EQ(master->getBitmap().countBit(), 2);
    EXPECT_FLOAT_EQ(quadsOf(label)[0].bl.vertices.x, 10);
}

TEST_F(LabelBatchTest, UnscaledMovesShiftTheQuadsScaledOnesLayThemAgain) {
    LabelBatchNode* node = batch();
    LabelTTF* label = batched(node, "move");
    displace(label);
    std::vector<V3F_C4B_T2F_Quad> before = quadsOf(label);
    label->setPosition(Point(15, 17));
    std::vector<V3F_C4B_T2F_Quad> after = quadsOf(label);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i].bl.vertices.x, before[i].bl.vertices.x + 5) << i;
        EXPECT_FLOAT_EQ(after[i].tr.vertices.y, before[i].tr.vertices.y - 3) << i;
    }

    label->setScale(2);
    const float width = quadsOf(label)[0].br.vertices.x - quadsOf(label)[0].bl.vertices.x;
    EXPECT_FLOAT_EQ(quadsOf(label)[0].bl.vertices.x, 15);
    displace(label);
    label->setPosition(Point(20, 17));
    after = quadsOf(label);
    EXPECT_FLOAT_EQ(after[0].bl.vertices.x, 20);
    EXPECT_FLOAT_EQ(after[0].br.vertices.x - after[0].bl.vertices.x, width);
}

TEST_F(LabelBatchTest, HiddenLabelsKeepTheirSlotsWithZeroQuads) {
    LabelBatchNode* node = batch();
    LabelTTF* label = batched(node, "hide");
    label->setVisible(false);
    const LabelCenterBatch* centre = centreOf(label);
    for (const V3F_C4B_T2F_Quad& quad : quadsOf(label))
        EXPECT_TRUE(isZero(quad));
    for (int index : centre->getIndices())
        EXPECT_TRUE(node->getMaster()->getBitmap().checkBit(index));
    label->setVisible(true);
    EXPECT_FALSE(isZero(quadsOf(label)[0]));
    label->setAnchorPoint(Point(1, 0));
    EXPECT_FLOAT_EQ(quadsOf(label)[3].br.vertices.x, 10);
}

TEST_F(LabelBatchTest, CentreCallsOutOfOrderAreFatal) {
    LabelBatchNode* node = batch();
    LabelTTF* label = LabelTTF::create("x", "", 12);
    LabelCenterBatch* centre = LabelCenterBatch::create(label, node->getMaster());
    EXPECT_DEATH(centre->onDeallocLabel(), "LabelCenterBatch procedure error!");
    centre->onAllocLabel();
    EXPECT_DEATH(centre->onAllocLabel(), "LabelCenterBatch procedure error!");
    centre->onDeallocLabel();
}

TEST_F(LabelBatchTest, GlyphsBeyondTheCellsAreLeftOutAndLogged) {
    // Cells of a 200-point batch: four on its texture.
    LabelBatchNode* large = batch(200);
    TextureSplit* split = large->getMaster()->getSplit();
    EXPECT_EQ(split->getTotal(), 4);
    LabelTTF* full = batched(large, "abcd");
    std::vector<std::string> lines;
    setLogSink(
        [&](int, const std::string&, const std::string& message) { lines.push_back(message); });
    // "a" shares its cell; "e" and "f" find none and draw nothing in their slots.
    LabelTTF* over = batched(large, "eaf");
    setLogSink(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"char texture not enough! 2 of 3 glyphs left out"});
    const std::vector<V3F_C4B_T2F_Quad> quads = quadsOf(over);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_TRUE(isZero(quads[0]));
    EXPECT_FALSE(isZero(quads[1]));
    EXPECT_TRUE(isZero(quads[2]));
    // Giving the label back returns only what it took: "a" stays with the first label.
    large->removeChild(over, true);
    EXPECT_EQ(split->freeCount(), 0u);
    EXPECT_FALSE(isZero(quadsOf(full)[0]));
    large->removeChild(full, true);
    EXPECT_EQ(split->freeCount(), 4u);
}

TEST_F(LabelBatchTest, ABatchDrawsItsLabelsInOneCallAsTheyDrawAlone) {
    // Glyph pictures of two sizes, whose baselines the batch must line up as the label's
    // own texture does.
    stage::LabelStringDelegate::setProvider(labeltest::alternatingSizes);
    const char* const texts[] = {"Bat", "lab", "gyp!"};
    LabelBatchNode* node = batch(40);
    Node* alone = Node::create();
    for (int i = 0; i < 3; ++i) {
        for (Node* parent : {static_cast<Node*>(node), alone}) {
            LabelTTF* label = LabelTTF::create(texts[i], "", 14);
            label->setAnchorPoint(Point(0, 0));
            label->setPosition(Point(4 + 20 * i, 4 + 38 * i));
            label->setColor(Color3B(255, 255 - 100 * i, 100 * i));
            parent->addChild(label);
        }
    }
    EXPECT_EQ(render(alone), 3u);
    const std::vector<uint8_t> reference = m_frame;
    EXPECT_EQ(render(node), 1u);
    int differing = 0, inked = 0;
    for (size_t i = 0; i < m_frame.size(); ++i) {
        differing += std::abs(int(m_frame[i]) - int(reference[i])) > 2;
        inked += reference[i] > 0 && i % 4 != 3;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 200);
}

TEST_F(LabelBatchTest, LabelsAreLaidInPointsAtTheScaledFontSize) {
    // A design window of 80 x 60 on the 160 x 120 surface: glyphs in pixels at twice the
    // size, quads in points.
    Director::sharedDirector()->setAbstractWindowSize(Size(80, 60));
    ASSERT_FLOAT_EQ(Director::sharedDirector()->getScaledCoef(), 2);
    LabelBatchNode* node = batch();
    LabelTTF* label = batched(node, "wide");
    ImageArray* glyphs = dynamic_cast<ImageArray*>(label->getStringDelegate());
    float width = 0, ascent = 0, descent = 0;
    glyphs->getImageMatrics(width, ascent, descent);
    EXPECT_EQ(label->getContentSize(), Size(width / 2, (ascent + descent) / 2));
    const std::vector<V3F_C4B_T2F_Quad> quads = quadsOf(label);
    EXPECT_FLOAT_EQ(quads[1].bl.vertices.x, 10 + glyphs->frameAt(0)->getWidth() / 2.0f);
    EXPECT_FLOAT_EQ(quads[3].br.vertices.x, 10 + width / 2);
}
