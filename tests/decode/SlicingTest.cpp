#include "EngineFixture.h"

#include "lua_normal/QnSpriteFrameIntersect.h"
#include "lua_normal/QnSpriteSlicing.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"

#include <sstream>

namespace {
using stage::Point;
using stage::Rect;
using stage::Size;
using stage::SpriteFrame;

// A slot as "x,y,w,h@px,py*sx,sy", or "-" when hidden.
std::string describe(const QnSlices& slices) {
    std::ostringstream out;
    for (const auto& s : slices) {
        if (!s) {
            out << "- ";
            continue;
        }
        out << s->source.origin.x << ',' << s->source.origin.y << ',' << s->source.size.width << ','
            << s->source.size.height << '@' << s->position.x << ',' << s->position.y << '*'
            << s->scaleX << ',' << s->scaleY << ' ';
    }
    return out.str();
}

TEST(SlicingTest, PiecesOfEachMember) {
    const Size frame(30, 60);
    const struct {
        const char* member;
        QnSlices slices;
        const char* expected;
    } cases[] = {
        // Wide enough: corners of W/3 x H/3, the middle stretched over what is left.
        {"cut9Grid", qnCut9Grid(frame, 50, 100),
         "0,0,10,20@0,0*1,1 10,0,10,20@10,0*3,1 20,0,10,20@40,0*1,1 "
         "0,20,10,20@0,20*1,3 10,20,10,20@10,20*3,3 20,20,10,20@40,20*1,3 "
         "0,40,10,20@0,80*1,1 10,40,10,20@10,80*3,1 20,40,10,20@40,80*1,1 "},
        // Narrower than 2W/3: no middle column, corners of half the target width.
        {"cut9Grid narrow", qnCut9Grid(frame, 16, 100),
         "0,0,8,20@0,0*1,1 - 22,0,8,20@8,0*1,1 0,20,8,20@0,20*1,3 - 22,20,8,20@8,20*1,3 "
         "0,40,8,20@0,80*1,1 - 22,40,8,20@8,80*1,1 "},
        {"cut3HGrid", qnCut3HGrid(frame, 40, 0),
         "0,0,10,60@0,0*1,1 10,0,10,60@10,0*2,1 20,0,10,60@30,0*1,1 "},
        {"cut3HGrid narrow", qnCut3HGrid(frame, 12, 0), "0,0,6,60@0,0*1,1 - 24,0,6,60@6,0*1,1 "},
        {"cut3VGrid", qnCut3VGrid(frame, 0, 80),
         "0,0,30,20@0,0*1,1 0,20,30,20@0,20*1,2 0,40,30,20@0,60*1,1 "},
        {"cut2LGrid", qnCut2LGrid(frame, 45, 0), "0,0,15,60@0,0*1,1 15,0,15,60@15,0*2,1 "},
        {"cut2LGrid narrow", qnCut2LGrid(frame, 10, 0), "0,0,10,60@0,0*1,1 - "},
        {"cut2DGrid", qnCut2DGrid(frame, 0, 90), "0,0,30,30@0,0*1,1 0,30,30,30@0,30*1,2 "},
        {"cut2DGrid narrow", qnCut2DGrid(frame, 0, 20), "0,0,30,20@0,0*1,1 - "},
        // Tiles: the last column and row show the remainder only.
        {"cutTile1Grid", qnCutTile1Grid(frame, 70, 60),
         "0,0,30,60@0,0*1,1 0,0,30,60@30,0*1,1 0,0,10,60@60,0*1,1 "},
        {"cutTile1Grid rows", qnCutTile1Grid(Size(10, 10), 10, 25),
         "0,0,10,10@0,0*1,1 0,0,10,10@0,10*1,1 0,0,10,5@0,20*1,1 "},
        {"cutTile1Grid empty", qnCutTile1Grid(frame, 0, 60), ""},
        // Nine regions: corners one tile each, the middle extents tiled with a x b pieces.
        {"cutTile9Grid", qnCutTile9Grid(Size(3, 3), 5, 3),
         "0,0,1,1@0,0*1,1 1,0,1,1@1,0*1,1 1,0,1,1@2,0*1,1 1,0,1,1@3,0*1,1 2,0,1,1@4,0*1,1 "
         "0,1,1,1@0,1*1,1 1,1,1,1@1,1*1,1 1,1,1,1@2,1*1,1 1,1,1,1@3,1*1,1 2,1,1,1@4,1*1,1 "
         "0,2,1,1@0,2*1,1 1,2,1,1@1,2*1,1 1,2,1,1@2,2*1,1 1,2,1,1@3,2*1,1 2,2,1,1@4,2*1,1 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(c.slices), c.expected) << c.member;
}

TEST(SlicingTest, RefusesTooManyTiles) {
    EXPECT_TRUE(qnCutTile1Grid(Size(1, 1), 1e6f, 1e6f).empty());
    EXPECT_TRUE(qnCutTile9Grid(Size(3, 3), 1e6f, 1e6f).empty());
    EXPECT_EQ(qnCutTile1Grid(Size(1, 1), 64, 64).size(), 4096u);
}

class FrameIntersectTest : public stage_test::EngineFixture {};

TEST_F(FrameIntersectTest, RestrictsTheTextureRectangleAndOffset) {
    // A 30 x 40 picture trimmed to 20 x 30 at (100, 200) of the texture, 2 right and 3 up
    // of the centre: its trimmed part spans x 7..27 and y 8..38 of the original space.
    const struct {
        bool rotated;
        Rect rect;
        bool resize;
        Rect texture;
        Point offset;
        Size original;
    } cases[] = {
        {false, Rect(0, 0, 30, 40), false, Rect(100, 200, 20, 30), Point(2, 3), Size(30, 40)},
        {false, Rect(0, 0, 17, 18), true, Rect(100, 220, 10, 10), Point(3.5f, 4), Size(17, 18)},
        {false, Rect(17, 28, 13, 12), false, Rect(110, 200, 10, 10), Point(7, 13), Size(30, 40)},
        {false, Rect(0, 0, 5, 5), true, Rect(100, 230, 0, 0), Point(4.5f, 5.5f), Size(5, 5)},
        // Stored a quarter turn clockwise: picture (u, v) lies at (h - v, u).
        {true, Rect(0, 0, 17, 18), true, Rect(100, 200, 10, 10), Point(3.5f, 4), Size(17, 18)},
        {true, Rect(17, 28, 13, 12), false, Rect(120, 210, 10, 10), Point(7, 13), Size(30, 40)},
    };
    for (const auto& c : cases) {
        SpriteFrame* frame = SpriteFrame::createWithTexture(nullptr, Rect(100, 200, 20, 30),
                                                            c.rotated, Point(2, 3), Size(30, 40));
        SpriteFrame* part = QnSpriteFrameIntersect(frame, c.rect, c.resize);
        EXPECT_TRUE(part->getRect().equals(c.texture))
            << part->getRect().origin.x << "," << part->getRect().origin.y << " "
            << part->getRect().size.width << "x" << part->getRect().size.height;
        EXPECT_TRUE(part->getOffset().equals(c.offset))
            << part->getOffset().x << "," << part->getOffset().y;
        EXPECT_TRUE(part->getOriginalSize().equals(c.original));
        EXPECT_EQ(part->isRotated(), c.rotated);
        EXPECT_TRUE(frame->getRect().equals(Rect(100, 200, 20, 30))); // the frame is untouched
    }
}

TEST_F(FrameIntersectTest, SlicesReuseChildrenAndHideTheRest) {
    stage::Sprite* sprite = stage::Sprite::create();
    SpriteFrame* frame = SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 30, 60));
    std::vector<stage::Sprite*> nine =
        qnApplySlices(sprite, frame, qnCut9Grid(Size(30, 60), 16, 100));
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_FALSE(nine[1]->isVisible());
    EXPECT_TRUE(nine[2]->isVisible());
    EXPECT_TRUE(nine[2]->getPosition().equals(Point(8, 0)));
    EXPECT_TRUE(nine[3]->getContentSize().equals(Size(8, 20)));
    EXPECT_EQ(nine[3]->getScaleY(), 3.0f);
    // Fewer slots than children: the children are reused and the extra ones hidden.
    std::vector<stage::Sprite*> two =
        qnApplySlices(sprite, frame, qnCut2DGrid(Size(30, 60), 0, 90));
    ASSERT_EQ(two.size(), 9u);
    EXPECT_EQ(two[0], nine[0]);
    EXPECT_TRUE(two[1]->isVisible());
    for (size_t i = 2; i < two.size(); ++i)
        EXPECT_FALSE(two[i]->isVisible()) << i;
}
} // namespace
