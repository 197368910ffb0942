// Transform arithmetic of display-list items.
#include "swf_support/SWFItemTransform.h"
#include "swf_support/SWFTagEntries.h"

#include <gtest/gtest.h>

namespace {

using stage::SWFItemTransform;
using stage::SWFMatrix;

TEST(SwfItemTransform, TranslateOnlyFollowsTheMatrix) {
    struct Case {
        SWFMatrix matrix;
        bool translateOnly;
    } cases[] = {
        {{1, 0, 0, 1, 10, 20}, true}, // (1, 1, 0, 0, 10, 20) in file order
        {{2, 0, 0, 1, 0, 0}, false},
        {{1, 0.5f, 0, 1, 0, 0}, false},
        {{1, 0, 0, -1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SWFItemTransform t;
        t.setTransform(c.matrix);
        EXPECT_EQ(t.isTranslateOnly(), c.translateOnly);
    }
    EXPECT_TRUE(SWFItemTransform().isTranslateOnly());
}

TEST(SwfItemTransform, ColourBytesOfTheFile) {
    // Add bytes (255, 0, 128, 77) in file order; the alpha byte is ignored.
    const stage::Color4F add = stage::swfColorAdd(255u | 0u << 8 | 128u << 16 | 77u << 24);
    EXPECT_FLOAT_EQ(add.r, 1.9921875f);
    EXPECT_FLOAT_EQ(add.g, 0);
    EXPECT_FLOAT_EQ(add.b, 1.0f);
    EXPECT_FLOAT_EQ(add.a, 0);
    const stage::Color4B multiply = stage::swfColorMultiply(0x04030201);
    EXPECT_EQ(multiply, stage::Color4B(1, 2, 3, 4));
}

TEST(SwfItemTransform, VertexAndComposition) {
    SWFItemTransform parent; // rotate a quarter turn, then move
    parent.setTransform({0, 1, -1, 0, 100, 50});
    parent.setColors({255, 128, 0, 255}, {0.5f, 0, 0, 0});
    SWFItemTransform child; // translate only
    child.setTransform({1, 0, 0, 1, 10, 0});
    child.setColors({128, 255, 255, 128}, {0.25f, 1, 0, 0});

    stage::V3F_C4B_T2F_C4F vertex;
    vertex.vertices = {2, 3, 7};
    vertex.colors = {200, 200, 200, 200};

    // (x, y) -> child (12, 3) -> parent (100 - 3, 50 + 12)
    const SWFItemTransform combined = parent * child;
    EXPECT_FALSE(combined.isTranslateOnly());
    const stage::V3F_C4B_T2F_C4F out = combined * vertex;
    EXPECT_FLOAT_EQ(out.vertices.x, 97);
    EXPECT_FLOAT_EQ(out.vertices.y, 62);
    EXPECT_FLOAT_EQ(out.vertices.z, 7);
    // Multiply: 255 * 128 / 255 = 128, then 128 * 200 / 255 = 100 (integer steps).
    EXPECT_EQ(out.colors, stage::Color4B(100, 100, 0, 100));
    EXPECT_FLOAT_EQ(out.offsets.r, 0.75f);
    EXPECT_FLOAT_EQ(out.offsets.g, 1);

    // A translate-only parent keeps the child's linear part and adds the translations.
    SWFItemTransform mover;
    mover.setTransform({1, 0, 0, 1, 5, 6});
    SWFItemTransform scaled;
    scaled.setTransform({2, 0, 0, 3, 1, 1});
    const SWFMatrix m = (mover * scaled).getMatrix();
    EXPECT_EQ(m, (SWFMatrix{2, 0, 0, 3, 6, 7}));
}

} // namespace
