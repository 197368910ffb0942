// The glyph atlas on a real GL context: cells taken, given back and reused without a new
// upload, running out of cells, atlas slots doubling, hidden quads, the quads of a glyph
// and their moves, and the cells uploaded again after a context loss.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RenderFixture.h"
#include "label_nodes/LabelMaster.h"
#include "label_nodes/StringImageCache.h"
#include "stage/io/Utf8.h"

using namespace stage;

namespace {

class LabelMasterTest : public gfxtest::RenderTest {
protected:
    // The frames of a string at size 12 (each glyph fits a 14 x 16 cell).
    ImageArray* glyphs(const std::string& text) {
        return StringImageCache::shared()->addStringImage(utf8ToUtf32(text).c_str(), "Test", 12);
    }
    // A master of 4 cells of 14 x 16 on a 32 x 32 texture.
    LabelMaster* smallMaster() { return LabelMaster::create(32, 32, Size(14, 16)); }
    TextureSplitElement* cellOf(LabelMaster* m, ImageFrame* f) {
        return m->getSplit()->querySplit(static_cast<uint32_t>(f->validSubData()->code));
    }
};

} // namespace

TEST_F(LabelMasterTest, CellsAreSharedByUsesAndReusedWithoutANewUpload) {
    LabelMaster* master = smallMaster();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->getSplit()->getTotal(), 4);
    EXPECT_EQ(master->getCapacity(), 32);
    ImageArray* abc = glyphs("aab");
    ImageFrame* a = abc->frameAt(0);
    ImageFrame* b = abc->frameAt(2);

    ASSERT_TRUE(master->addChar(a));
    ASSERT_TRUE(master->addChar(abc->frameAt(1)));
    TextureSplitElement* cell = cellOf(master, a);
    EXPECT_EQ(cell->uploadCount(), 1u);
    EXPECT_EQ(master->charInfo(a)->count, 2);
    EXPECT_EQ(master->charInfo(a)->size.width, a->getWidth());
    EXPECT_FLOAT_EQ(master->charInfo(a)->uR, a->getWidth() / 32.0f);

    // The cell stays bound until the last use goes.
    EXPECT_TRUE(master->delChar(a));
    EXPECT_TRUE(master->hasChar(a));
    EXPECT_TRUE(master->delChar(a));
    EXPECT_FALSE(master->hasChar(a));
    EXPECT_FALSE(master->delChar(a));

    // Taken back for the same glyph: same cell, no upload; another glyph uploads.
    ASSERT_TRUE(master->addChar(a));
    EXPECT_EQ(cellOf(master, a), cell);
    EXPECT_EQ(cell->uploadCount(), 1u);
    master->delChar(a);
    ASSERT_TRUE(master->addChar(b));
    EXPECT_EQ(cellOf(master, b), cell);
    EXPECT_EQ(cell->uploadCount(), 2u);
}

TEST_F(LabelMasterTest, NoFreeCellRefusesTheGlyph) {
    LabelMaster* master = smallMaster();
    ImageArray* five = glyphs("vwxyz");
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_TRUE(master->addChar(five->frameAt(i))) << i;
    EXPECT_FALSE(master->addChar(five->frameAt(4)));
    EXPECT_FALSE(master->hasChar(five->frameAt(4)));
    // A glyph already in keeps working.
    EXPECT_TRUE(master->addChar(five->frameAt(0)));
}

TEST_F(LabelMasterTest, SlotsDoubleWhenFullAndKeepTheOnesInUse) {
    LabelMaster* master = smallMaster();
    ImageFrame* a = glyphs("a")->frameAt(0);
    std::vector<int> indices(33);
    master->appendAtlas(a, 32, indices.data());
    EXPECT_EQ(indices.front(), 0);
    EXPECT_EQ(indices[31], 31);
    EXPECT_EQ(master->getCapacity(), 32);
    master->appendAtlas(a, 1, &indices[32]);
    EXPECT_EQ(indices[32], 32);
    EXPECT_EQ(master->getCapacity(), 64);
    EXPECT_EQ(master->getAtlas()->getCapacity(), 64u);
    EXPECT_EQ(master->getBitmap().bitCount(), 64);
    EXPECT_EQ(master->getBitmap().countBit(), 33);
    for (int i = 0; i < 33; ++i)
        EXPECT_TRUE(master->getBitmap().checkBit(i)) << i;

    // Freed slots are the next ones reserved, handed out ascending.
    const int freed[] = {3, 17};
    master->removeAtlas(2, freed);
    int again[3];
    master->appendAtlas(a, 3, again);
    EXPECT_EQ(std::vector<int>(again, again + 3), (std::vector<int>{3, 17, 33}));
}

TEST_F(LabelMasterTest, QuadsOfAGlyphHiddenPlacedAndMoved) {
    LabelMaster* master = smallMaster();
    ImageFrame* a = glyphs("a")->frameAt(0);
    ASSERT_TRUE(master->addChar(a));
    int indices[2];
    master->appendAtlas(a, 2, indices);
    const Color4B colours[2] = {Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 128)};
    const Point offsets[2] = {Point(1, -1), Point(0, 0)};
    const AffineTransform move = AffineTransform::make(1, 0, 0, 1, 100, 50);
    const float w = a->getWidth() / 2.0f, h = a->getHeight() / 2.0f;

    master->updateAtlas(a, 2, indices, true, colours, offsets, Point(10, 20), move, 2);
    const V3F_C4B_T2F_Quad* quads = master->getAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[indices[0]].bl.vertices.x, 111);
    EXPECT_FLOAT_EQ(quads[indices[0]].bl.vertices.y, 69);
    EXPECT_FLOAT_EQ(quads[indices[0]].tr.vertices.x, 111 + w);
    EXPECT_FLOAT_EQ(quads[indices[0]].tr.vertices.y, 69 + h);
    EXPECT_FLOAT_EQ(quads[indices[1]].br.vertices.x, 110 + w);
    EXPECT_EQ(quads[indices[1]].tl.colors, colours[1]);
    EXPECT_FLOAT_EQ(quads[indices[0]].tl.texCoords.v, master->charInfo(a)->vT);
    EXPECT_FLOAT_EQ(quads[indices[0]].bl.texCoords.v, master->charInfo(a)->vB);

    master->updateAtlasOffset(2, indices, Point(-5, 7));
    EXPECT_FLOAT_EQ(quads[indices[0]].bl.vertices.x, 106);
    EXPECT_FLOAT_EQ(quads[indices[1]].tr.vertices.y, 77 + h);
    const int outside[] = {63};
    EXPECT_DEATH(master->updateAtlasOffset(1, outside, Point(1, 1)), "index out of range!");

    // Hidden: all-zero quads in slots that stay reserved.
    master->updateAtlas(a, 2, indices, false, colours, offsets, Point(10, 20), move, 2);
    const unsigned char zero[sizeof(V3F_C4B_T2F_Quad)] = {};
    for (int i : indices) {
        EXPECT_EQ(std::memcmp(&quads[i], zero, sizeof zero), 0);
        EXPECT_TRUE(master->getBitmap().checkBit(i));
    }
}

TEST_F(LabelMasterTest, BoundCellsAreUploadedAgainAfterAContextLoss) {
    LabelMaster* master = smallMaster();
    master->retain();
    ImageArray* ab = glyphs("ab");
    master->addChar(ab->frameAt(0));
    master->addChar(ab->frameAt(1));
    master->delChar(ab->frameAt(1));
    TextureSplitElement* a = cellOf(master, ab->frameAt(0));
    loseAndRestoreContext();
    EXPECT_EQ(a->uploadCount(), 2u);
    EXPECT_FALSE(master->getSplit()->getTexture()->isInvalid());
    master->release();
}
