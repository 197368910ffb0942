// A quad edited in place inside a buffer of quads: corners, texture coordinates with
// rows top-down, colours, and its neighbours left alone.
#include <gtest/gtest.h>

#include <cstring>

#include "label_nodes/Quad.h"
#include "stage/base/AutoreleasePool.h"

using namespace stage;

TEST(Quad, EditsOnlyItsOwnQuad) {
    // Zeroed so that the memcmp below notices any byte written into a neighbour.
    V3F_C4B_T2F_C4F_Quad buffer[3] = {};
    Quad* quad = Quad::create(&buffer[1]);
    // Left is 10, right 10 + 30 = 40, bottom 20 and top 20 + 40 = 60.
    quad->setVertexRect(Rect(10, 20, 30, 40));
    // In a 64 x 32 texture u runs from 16 / 64 = 0.25 to 32 / 64 = 0.5, and v from 8 / 32 = 0.25
    // to 32 / 32 = 1. The top corners take the smaller v.
    quad->setTextureRect(Rect(16, 8, 16, 24), Size(64, 32));
    quad->setColor(Color3B(1, 2, 3), 128);

    struct Corner {
        const V3F_C4B_T2F_C4F& v;
        float x, y, u, v_;
    };
    const Corner corners[] = {
        {buffer[1].tl, 10, 60, 0.25f, 0.25f},
        {buffer[1].tr, 40, 60, 0.5f, 0.25f},
        {buffer[1].bl, 10, 20, 0.25f, 1.0f},
        {buffer[1].br, 40, 20, 0.5f, 1.0f},
    };
    for (const Corner& c : corners) {
        EXPECT_EQ(c.v.vertices.x, c.x);
        EXPECT_EQ(c.v.vertices.y, c.y);
        EXPECT_EQ(c.v.vertices.z, 0);
        EXPECT_FLOAT_EQ(c.v.texCoords.u, c.u);
        EXPECT_FLOAT_EQ(c.v.texCoords.v, c.v_);
        EXPECT_EQ(c.v.colors, Color4B(1, 2, 3, 128));
    }
    const V3F_C4B_T2F_C4F_Quad zero{};
    EXPECT_EQ(std::memcmp(&buffer[0], &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(&buffer[2], &zero, sizeof zero), 0);
    PoolManager::sharedPoolManager()->drain();
}
