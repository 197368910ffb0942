/*
 * Checks how keyframe curves answer a lookup: interpolation between keys, what happens outside
 * them, repeating, and the report of a changed segment. The number of keys matters, since two keys
 * extrapolate while three or more hold the last value or give the error value. Curves remember the
 * segment last found, so the order of lookups on one curve is part of a test.
 */
#include "particle_nodes/ValueCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stage;

namespace {

float at(FloatValueCurve& curve, float x) {
    bool changed = false;
    return curve.getYAtX(x, changed);
}

// Both segments lie on y = 20x although their widths differ, so an expected value between the keys
// is 20 times x: 0.75 gives 15 and 1.5 gives 30.
FloatValueCurve threeKeys() {
    FloatValueCurve curve;
    curve.insert(0.5f, 10);
    curve.insert(1.0f, 20);
    curve.insert(2.0f, 40);
    return curve;
}

TEST(ValueCurve, KeyframeCounts) {
    FloatValueCurve none;
    // Negative zero compares equal to zero, so only the sign bit can tell the two apart.
    EXPECT_TRUE(std::signbit(at(none, 0.3f))); // negative zero
    FloatValueCurve one;
    one.insert(0.5f, 7);
    EXPECT_EQ(at(one, 0), 7);
    EXPECT_EQ(at(one, 9), 7);
    // Two keyframes extrapolate on both sides.
    PointCurve size;
    // The slope is 10 / 0.4 = 25 per unit: 0.2 before the first key gives 10 - 5 = 5, and 0.2
    // after the last gives 20 + 5 = 25.
    size.insert(0.2f, Vec2{10, 10});
    size.insert(0.6f, Vec2{20, 20});
    bool changed = false;
    const Vec2 early = size.getYAtX(0, changed), late = size.getYAtX(0.8f, changed);
    EXPECT_NEAR(early.x, 5, 1e-5);
    EXPECT_NEAR(early.y, 5, 1e-5);
    EXPECT_NEAR(late.x, 25, 1e-5);
    EXPECT_NEAR(late.y, 25, 1e-5);
}

TEST(ValueCurve, ThreeOrMoreKeyframes) {
    const struct {
        bool repeat;
        float x, y;
    } cases[] = {
        {false, 0.25f, -0.0f}, // before the first key: the error value
        {false, 0.75f, 15},    {false, 1.5f, 30},
        {false, 3.0f, 40},     {true, 3.0f, 20}, // fmod(3, 2) = 1
        {true, 2.5f, 10},                        // fmod(2.5, 2) = 0.5
        {true, 2.25f, -0.0f},
    };
    for (const auto& c : cases) {
        // A fresh curve for each case keeps the segment remembered from one lookup out of the
        // next.
        FloatValueCurve curve = threeKeys();
        curve.setRepeat(c.repeat);
        EXPECT_EQ(at(curve, c.x), c.y) << c.x << (c.repeat ? " repeating" : "");
    }
}

// The segment found is remembered; leaving it is reported.
TEST(ValueCurve, ChangedSegmentIsReported) {
    FloatValueCurve curve = threeKeys();
    bool changed = false;
    curve.getYAtX(0.7f, changed);
    EXPECT_FALSE(changed);
    curve.getYAtX(0.9f, changed);
    EXPECT_FALSE(changed);
    // Passes the key at 1.0, so the lookup moves from the first segment to the second.
    curve.getYAtX(1.2f, changed);
    EXPECT_TRUE(changed);
    // Cleared by hand, so the last check sees only what the lookup at 1.9 does to the flag.
    changed = false;
    curve.getYAtX(1.9f, changed);
    EXPECT_FALSE(changed);
}

// Keys that a description can hold: repeated keys, a last key of 0 with repeat.
TEST(ValueCurve, DegenerateKeysStayFinite) {
    FloatValueCurve same;
    // Two keys at one place make a segment of no width, where plain interpolation would divide by
    // zero; the key inserted later wins.
    same.insert(1, 3);
    same.insert(1, 5);
    EXPECT_EQ(at(same, 1), 5);
    FloatValueCurve zeroes;
    zeroes.setRepeat(true);
    // All the keys hold 4, so the result does not depend on the segment chosen, and an error value
    // or a NaN would show.
    for (float key : {-2.0f, -1.0f, -1.0f})
        zeroes.insert(key, 4);
    EXPECT_EQ(at(zeroes, 3), 4);
}

TEST(ValueCurve, ColourAndTextureRectangles) {
    Color4FCurve color;
    color.insert(0, Color4F(1, 0, 0, 1));
    color.insert(1, Color4F(0, 0, 1, 0));
    bool changed = false;
    const Color4F half = color.getYAtX(0.5f, changed);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.b, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);

    TexSRValueCurve rects;
    rects.insert(0, TexSR("a.png", Rect(0, 0, 32, 32)));
    rects.insert(0.5f, TexSR("a.png", Rect(32, 0, 32, 32)));
    rects.insert(1, TexSR("a.png", Rect(64, 0, 32, 32)));
    // Rectangles are not blended: the key at or before x applies until the next one. Blending
    // would give an origin of 25.6 at 0.4.
    EXPECT_EQ(rects.getYAtX(0.4f, changed).second.origin.x, 0);
    EXPECT_EQ(rects.getYAtX(0.6f, changed).second.origin.x, 32);
    EXPECT_EQ(rects.getYAtX(-1, changed).first, "");
}

} // namespace
