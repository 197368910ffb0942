/*
 * Checks how a texture atlas reorders, adds, removes and drops quads as its contents and capacity
 * change. Each quad carries a number in the x of one vertex, so the order in the atlas can be read
 * back as a list of numbers. The atlas is given no texture, since the tests look at the quad array
 * and draw nothing.
 */
#include "stage/gl/TextureAtlas.h"

#include <gtest/gtest.h>

using namespace stage;

namespace {

// Quads told apart by the x of their upper-left vertex.
V3F_C4B_T2F_Quad quad(float id) {
    V3F_C4B_T2F_Quad q;
    q.tl.vertices.x = id;
    return q;
}

std::vector<float> ids(const TextureAtlas& atlas) {
    std::vector<float> out;
    for (unsigned int i = 0; i < atlas.getTotalQuads(); ++i)
        out.push_back(atlas.getQuads()[i].tl.vertices.x);
    return out;
}

class TextureAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_atlas.initWithTexture(nullptr, 8));
        // Writing at the index equal to the current count extends the atlas by one, so this leaves
        // five quads, 0 to 4, in room for eight.
        for (int i = 0; i < 5; ++i)
            m_atlas.updateQuad(quad(static_cast<float>(i)), static_cast<unsigned int>(i));
    }
    TextureAtlas m_atlas;
};

} // namespace

TEST_F(TextureAtlasTest, QuadsMoveAsAsked) {
    // A moved quad ends at the target index and those between close the gap: moving 1 to 3 turns 0
    // 1 2 3 4 into 0 2 3 1 4. Writing at 6 with five quads raises the count to 7, and the skipped
    // slot 5 reads as 0.
    const struct {
        const char* name;
        void (*op)(TextureAtlas&);
        std::vector<float> after;
    } cases[] = {
        {"move forward", [](TextureAtlas& a) { a.insertQuadFromIndex(1, 3); }, {0, 2, 3, 1, 4}},
        {"move back", [](TextureAtlas& a) { a.insertQuadFromIndex(4, 0); }, {4, 0, 1, 2, 3}},
        {"insert", [](TextureAtlas& a) { a.insertQuad(quad(9), 2); }, {0, 1, 9, 2, 3, 4}},
        {"insert at end", [](TextureAtlas& a) { a.insertQuad(quad(9), 5); }, {0, 1, 2, 3, 4, 9}},
        {"remove two", [](TextureAtlas& a) { a.removeQuadsAtIndex(1, 2); }, {0, 3, 4}},
        {"write beyond", [](TextureAtlas& a) { a.updateQuad(quad(7), 6); }, {0, 1, 2, 3, 4, 0, 7}},
        {"grow", [](TextureAtlas& a) { a.resizeCapacity(64); }, {0, 1, 2, 3, 4}},
        {"shrink", [](TextureAtlas& a) { a.resizeCapacity(3); }, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        // Initialising again gives each case the same five quads and a capacity of 8, whatever the
        // case before it did to order, count or size.
        SetUp();
        c.op(m_atlas);
        EXPECT_EQ(ids(m_atlas), c.after) << c.name;
    }
}
