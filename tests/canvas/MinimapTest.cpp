/*
 * Checks the minimap layer in two ways: four tests call its methods directly, and the last goes
 * through the script functions. The layer works on the nodes above it: its grandparent, the
 * container, carries the view's position and size, and its parent, the scroll layer, is shifted to
 * bring the lens centre into view. So setInfo comes first to fix the scale and edges, then
 * setShowRect for the view, then setLenCentre. Walk points and rectangle corners are scaled when
 * added and drawn later from growing buffers.
 */
#include "MapTestFiles.h"
#include "MapWriter.h"
#include "QuadrantPicture.h"
#include "RenderFixture.h"
#include "script/ScriptTestEngine.h"

#include "effects/RoundTest.h"
#include "lua_normal/LuaNormalMap.h"
#include "map/QuarnThumbnailLayer.h"

#include <optional>

using namespace stage;
using namespace gfxtest;

namespace {

class MinimapTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_container = Node::create();
        // The container has no parent to hold it, so the fixture keeps its own reference until
        // TearDown gives it back. The two nodes below are held through the tree and are not
        // released separately.
        m_container->retain();
        m_scroll = Layer::create();
        m_minimap = QuarnThumbnailLayer::create();
        m_scroll->addChild(m_minimap, 0, 99);
        m_container->addChild(m_scroll, 0, 99);
    }
    void TearDown() override {
        // Released before the base TearDown, so the nodes go while the render fixture is still up.
        m_container->release();
        RenderTest::TearDown();
    }
    Node* m_container = nullptr;
    Layer* m_scroll = nullptr;
    QuarnThumbnailLayer* m_minimap = nullptr;
};

} // namespace

TEST_F(MinimapTest, TheLensCentreScrollsWithinTheScaledEdges) {
    // 2000 * 0.1 gives the returned width of 200, and 1000 * 0.1 a height of 100. The two 9999
    // values change none of the edges expected below.
    EXPECT_FLOAT_EQ(m_minimap->setInfo(0.1f, 9999, 9999, 1000, 0, 0, 2000), 200);
    m_minimap->setShowRect(7, 9, 100, 50);
    EXPECT_EQ(m_container->getPosition(), Point(7, 9));
    EXPECT_EQ(m_container->getContentSize(), Size(100, 50));
    // The lens's left and bottom edges are the centre less half the view (50, 25), held between 0
    // and 200 - 100 = 100 across and 100 - 50 = 50 up. For (190, 99) that is 140 and 74, cut to
    // 100 and 50; for (120.7, 40.2) it is 70.7 and 15.2, whose fractions are dropped.
    const struct {
        float x, y, left, bottom;
    } cases[] = {{10, 5, 0, 0}, {190, 99, 100, 50}, {120.7f, 40.2f, 70, 15}, {-500, 500, 0, 50}};
    for (const auto& c : cases) {
        m_minimap->setLenCentre(c.x, c.y);
        EXPECT_EQ(m_scroll->getPosition(), Point(-c.left, -c.bottom)) << c.x << "," << c.y;
        // The centre read back is the one after clamping, not the one asked for: (10, 5) comes
        // back as (50, 25).
        EXPECT_EQ(m_minimap->getLenCentre(), Point(c.left + 50, c.bottom + 25));
    }
    // Moving drags the map: the centre goes the other way.
    m_minimap->setLenCentre(100, 30);
    m_minimap->move(20, -10);
    EXPECT_EQ(m_minimap->getLenCentre(), Point(80, 40));
}

TEST_F(MinimapTest, MapPointsAndMinimapPointsConvert) {
    m_minimap->setInfo(0.1f, 0, 0, 1000, 0, 0, 2000);
    Node* marker = Node::create();
    m_minimap->thumbnailSetPosition(marker, 500, 300);
    EXPECT_EQ(marker->getPosition(), Point(50, 30));
    // No view is set yet, so nothing is scrolled and the conversion is a plain division by 0.1.
    EXPECT_EQ(m_minimap->thumbnailCoorToMapCoor(Point(50, 30)), Point(500, 300));
    m_minimap->setShowRect(0, 0, 100, 50);
    // The lens edges become (100, 35) and are added before the division: (50 + 100) / 0.1 = 1500
    // and (30 + 35) / 0.1 = 650.
    m_minimap->setLenCentre(150, 60);
    EXPECT_EQ(m_minimap->thumbnailCoorToMapCoor(Point(50, 30)), Point(1500, 650));

    Node* scaled = Node::create();
    scaled->setPosition(200, 100);
    // With true, the node's present position is taken as map coordinates, so it is set before the
    // call.
    m_minimap->addNode(scaled, true, 3);
    EXPECT_EQ(scaled->getPosition(), Point(20, 10));
    EXPECT_FLOAT_EQ(scaled->getScale(), 0.1f);
    EXPECT_EQ(scaled->getZOrder(), 3);
}

TEST_F(MinimapTest, WalkPointsAndRectanglesGrowByTheirSteps) {
    m_minimap->setInfo(0.1f, 0, 0, 1000, 0, 0, 2000);
    // Room for walk points comes 30 at a time: the 31st point takes it to 60. Clearing goes back
    // to 30, not to zero.
    for (int i = 0; i < 31; ++i)
        m_minimap->addWalkNode(10.0f * i, 20.0f * i);
    EXPECT_EQ(m_minimap->getWalkCapacity(), 60u);
    ASSERT_EQ(m_minimap->getWalkCount(), 31u);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(m_minimap->getWalkPoint(i), Point(1.0f * i, 2.0f * i)) << i;
    m_minimap->clearWalkNode();
    EXPECT_EQ(m_minimap->getWalkCount(), 0u);
    EXPECT_EQ(m_minimap->getWalkCapacity(), 30u);

    // Rectangles go by 50, so the 51st takes the capacity to 100; that one, at index 50, is read
    // back below.
    for (int i = 0; i < 51; ++i)
        m_minimap->addDrawRect(100.0f * i, 50, 10, 4, kRed);
    EXPECT_EQ(m_minimap->getRectCapacity(), 100u);
    const QuarnThumbnailLayer::DrawRect& r = m_minimap->getDrawRects()[50];
    // The corner is scaled, the size is not.
    EXPECT_FLOAT_EQ(r.x1, 500);
    EXPECT_FLOAT_EQ(r.x2, 510);
    EXPECT_FLOAT_EQ(r.y1, 5);
    EXPECT_FLOAT_EQ(r.y2, 9);
    m_minimap->clearDrawRect();
    EXPECT_EQ(m_minimap->getRectCapacity(), 50u);
    EXPECT_TRUE(m_minimap->getDrawRects().empty());
}

TEST_F(MinimapTest, RectanglesAndTheWalkedPathAreDrawn) {
    m_minimap->setInfo(1, 0, 0, 120, 0, 0, 160);
    m_minimap->addDrawRect(10, 10, 20, 10, kGreen);
    m_minimap->addDrawRect(50, 10, 10, 30, kBlue);
    // At y 60.5 the line runs through the centres of pixel row 60, which is the row checked below.
    m_minimap->addWalkNode(80, 60.5f);
    m_minimap->addWalkNode(140, 60.5f);
    // The polyline and one draw of both rectangles.
    EXPECT_EQ(render(m_container), 2u);
    EXPECT_EQ(m_minimap->getQuadCapacity(), 4u);
    EXPECT_TRUE(nearColor(pixel(20, 15), kGreen, 0));
    EXPECT_TRUE(nearColor(pixel(55, 35), kBlue, 0));
    EXPECT_TRUE(nearColor(pixel(40, 15), kBlack, 0));
    EXPECT_TRUE(nearColor(pixel(110, 60), kRed, 0));
    // The buffer grows to twice the rectangles less its old capacity.
    for (int i = 0; i < 3; ++i)
        m_minimap->addDrawRect(100, 100, 1, 1, kWhite);
    render(m_container);
    // Five rectangles now: 2 * 5 - 4 = 6. The first render had 2 * 2 - 0 = 4.
    EXPECT_EQ(m_minimap->getQuadCapacity(), 6u);
    m_minimap->clearDrawRect();
    // Clearing the rectangles leaves the walk points, so the polyline is the one draw left.
    EXPECT_EQ(render(m_container), 1u);
    EXPECT_TRUE(nearColor(pixel(20, 15), kBlack, 0));
}

TEST_F(MinimapTest, ScriptsDriveTheMinimapAndClipItToACircle) {
    ScriptTestEngine script;
    const std::string map = writeTestFile("minimap.map", mapbuild::writeMapFile(testGridMap(0)));
    // The load is driven to its end before a minimap is asked for; the assert stops the loop if a
    // step fails.
    ASSERT_EQ(script.run("QnMapLoad(Layer:create(), '" + map +
                         "')\n"
                         "while not QnMapLoadComplete() do assert(QnMapLoadContinue()) end\n"
                         "box = Node:create()"),
              "");
    EXPECT_EQ(script.eval("QnAddThumbnailLayer(box, 0.5)"), "160, 0, 0, 320");
    ASSERT_EQ(script.run(R"(
        QnSetThumbnailShowRect(box, 10, 20, 100, 100)
        QnSetThumbnailLensCentre(box, 100, 60)
        QnThumbnailAddDrawRect(box, 100, 50, 20, 10, Color4B(0, 255, 0, 255))
        QnThumbnailAddDrawRect(box, 100, 50, 20, 10)
        QnThumbnailAddWalkNode(box, 10, 10)
        clip = Sprite:create()
        clip:setContentSize(Size(100, 100))
        clip:setAnchorPoint(Point(0, 0))
        round = RoundTest:create()
        clip:setCanvas(round)
        inside, outside = Node:create(), Node:create()
        inside:setPosition(60, 60)
        outside:setPosition(150, 110)
    )"),
              "");
    EXPECT_EQ(script.eval("box:getPosition().x, box:getContentSize().width"), "10, 100");
    // The lens edges (50, 10) are added, then the scale is divided out: (50 + 50) / 0.5 = 200 and
    // (10 + 10) / 0.5 = 40.
    EXPECT_EQ(script.eval("QnThumbnailCoorToMapCoor(box, 50, 10)"), "200, 40");
    // A node without a minimap gives the point back unchanged.
    EXPECT_EQ(script.eval("QnThumbnailCoorToMapCoor(Node:create(), 5, 6)"), "5, 6");
    ASSERT_EQ(script.run("QnSetThumbnailClipCentre(box, clip, inside, 50)\n"
                         "QnSetThumbnailClipCentre(box, clip, outside)"),
              "");
    // Scroll (-50, -10): the inside marker is at (10, 50) of the view, within 50 of
    // (50, 50); the outside one at (100, 100) is not.
    EXPECT_EQ(script.eval("inside:isVisible(), outside:isVisible()"), "true, false");
    // The clip node's own round clip is the one set.
    EXPECT_EQ(script.eval("rawequal(cast('Canvas', clip:getCanvas()), round)"), "true");
    // The circle's centre is the lens centre as a fraction of the clip's size: 100 / 100 = 1 and
    // 60 / 100 = 0.6, printed with a float's rounding error.
    EXPECT_EQ(script.eval("round:getRadius(), round:getCenter().x, round:getCenter().y"),
              "50, 1, 0.60000002384186");
    // Without a minimap every function does nothing.
    EXPECT_EQ(script.run("for _, f in ipairs({QnDeleteThumbnail, QnSetThumbnailVisible, "
                         "QnMoveThumbnail, QnThumbnailClearWalkNode, QnThumbnailClearDrawRect, "
                         "QnThumbnailAddWalkNode}) do f(Node:create(), 1, 2) f(nil) end"),
              "");
    ASSERT_EQ(script.run("QnDeleteThumbnail(box)"), "");
    EXPECT_EQ(script.eval("box:getChildrenCount()"), "0");
    QnMapApiReset();
}
