/*
 * Draws a small picture through each canvas effect and compares the frame with the same effect
 * computed on the CPU. A test passes a configured canvas and a reference function to
 * expectMatches, which renders once and then calls the function for each pixel. The references
 * work in GL pixels with y upwards and reach the picture through texU and texV, which turn the
 * rows over. Pixels whose result hangs on rounding are marked ambiguous in the Sampler and left
 * out. One further test compares the uniforms of two colour canvases directly, without drawing.
 */
#include "CanvasReference.h"
#include "QuadrantPicture.h"
#include "RenderFixture.h"

#include "effects/BlurCanvas.h"
#include "effects/ColorfulCanvas.h"
#include "effects/GrayCanvas.h"
#include "effects/RoundTest.h"
#include "effects/StrokeCanvas.h"
#include "effects/SwirlCanvas.h"
#include "effects/ZoomblurCanvas.h"
#include "stage/scene/Sprite.h"

#include <string>

using namespace stage;
using namespace gfxtest;
using namespace canvastest;

namespace {

// Unequal sides, so that mixing up width and height in a formula changes the result.
constexpr int kW = 12, kH = 8;

// The weights add up to 1. Applied to premultiplied colour, the result is premultiplied as well.
float luminance(const Rgba& c) {
    return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
}

// Texture coordinate of the centre of GL pixel (x, y): rows of the texture run down.
float texU(int x) {
    return (x + 0.5f) / kW;
}
// For y = 0 this is 7.5 / 8, the centre of the last row in the picture's bytes.
float texV(int y) {
    return (kH - (y + 0.5f)) / kH;
}

class CanvasEffectTest : public RenderTest {
protected:
    // Draws the picture one texel a pixel through the canvas and compares every pixel
    // with the reference within one unit a channel (colour; the frame is opaque black).
    void expectMatches(Canvas* canvas, const Reference& reference, const std::string& name) {
        // ASSERT returns from this helper only; the calling test goes on with its next case.
        ASSERT_NE(canvas, nullptr) << name;
        Sprite* sprite = Sprite::createWithTexture(makeTexture(m_picture.bytes, kW, kH));
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setCanvas(canvas);
        render(sprite);
        int compared = 0, wrong = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // A new sampler for each pixel, so that the ambiguous mark does not carry over to
                // the next one.
                Sampler sample{m_picture};
                Rgba out{0, 0, 0, 0};
                const bool drawn = reference(sample, x, y, out);
                // On an edge between texels the GPU may round to either side, so no single colour
                // can be expected.
                if (sample.ambiguous)
                    continue;
                ++compared;
                // A discarded fragment leaves the black background in place.
                const Color4B expected =
                    drawn ? Color4B(toByte(out[0]), toByte(out[1]), toByte(out[2]), 255) : kBlack;
                Color4B actual = pixel(x, y);
                actual.a = 255;
                if (!nearColor(actual, expected, 1)) {
                    ++wrong;
                    ADD_FAILURE() << name << " at " << x << "," << y << ": "
                                  << nearColor(actual, expected, 1).message();
                }
            }
        }
        EXPECT_EQ(wrong, 0) << name;
        // More than 48 of the 96 pixels must have been compared; otherwise a reference that marks
        // too much as ambiguous would pass without testing anything.
        EXPECT_GT(compared, kW * kH / 2) << name;
    }

    Picture m_picture{kW, kH};
};

TEST_F(CanvasEffectTest, GrayMixesTheLuminanceInByLevel) {
    for (int level : {0, 50, 100}) {
        expectMatches(
            GrayCanvas::create(level),
            [level](Sampler& sample, int x, int y, Rgba& out) {
                const Rgba c = sample(texU(x), texV(y));
                const float g = luminance(c), l = level / 100.0f;
                // Both parts carry the texel's alpha, so the mix keeps it whatever the level. At
                // 50 each channel is halfway between its own value and the grey.
                out = mix({g, g, g, c[3]}, l, c, 1 - l);
                return true;
            },
            "gray " + std::to_string(level));
    }
}

TEST_F(CanvasEffectTest, StrokeMarksEdgesOfAlphaOrLuminance) {
    const struct {
        StrokeType type;
        int density, filtering;
    } cases[] = {{StrokeAlpha, 12, 100}, {StrokeGray, 50, 40}, {StrokeAlpha, 100, 0}};
    const Color3B strokeColor(0, 255, 40);
    for (const auto& c : cases) {
        StrokeCanvas* canvas = StrokeCanvas::create(strokeColor);
        canvas->setStrokeType(c.type);
        canvas->setDensity(c.density);
        canvas->setFiltering(c.filtering);
        expectMatches(
            canvas,
            [&](Sampler& sample, int x, int y, Rgba& out) {
                auto s = [&](int dx, int dy) {
                    // Offsets are in pixels with y upwards, so dy = 1 reads the row above. Past
                    // the border the sampler clamps to the outermost texel.
                    const Rgba t = sample(texU(x + dx), texV(y + dy));
                    return c.type == StrokeAlpha ? t[3] : luminance(t);
                };
                const float l = s(-1, 0), u = s(0, 1), r = s(1, 0), d = s(0, -1);
                const float gx = 4 * l - 4 * r, gy = 4 * u - 4 * d;
                // A full step in alpha from left to right gives gx = -4, so at density 12 the
                // strength is 16 * 0.12 = 1.92, cut to 1: pure stroke colour.
                const float e = std::min(1.0f, (gx * gx + gy * gy) * c.density / 100.0f);
                const Rgba stroke{0, 1, 40 / 255.f, 1};
                // Filtering scales what remains of the picture, not the stroke. At 0 the picture
                // vanishes and just the stroke is left, on clear ground.
                out = mix(sample(texU(x), texV(y)), (1 - e) * c.filtering / 100.0f, stroke, e);
                return true;
            },
            "stroke type " + std::to_string(c.type) + " density " + std::to_string(c.density));
    }
}

TEST_F(CanvasEffectTest, ColourfulAppliesItsColourMatrix) {
    // rgb of the reference by the documented meaning of each factory, for a texel c
    // with alpha a.
    using Rgb = std::function<float(float c, float a, int channel)>;
    const Color3B tint(10, 200, 30);
    const struct {
        const char* name;
        std::function<ColorfulCanvas*()> make;
        // Constant terms are multiplied by a because the texels are premultiplied. In the "20 -30"
        // case, 0.2 is added and the contrast is then scaled by 0.7 around the middle 0.5: an
        // opaque 0.5 becomes 0.7 * 0.2 + 0.5 = 0.64.
        Rgb rgb;
    } cases[] = {
        {"default", [] { return ColorfulCanvas::create(); }, [](float c, float, int) { return c; }},
        {"brightness 0 0", [] { return ColorfulCanvas::createWithBrightness(0, 0); },
         [](float c, float, int) { return c; }},
        {"brightness 20 -30", [] { return ColorfulCanvas::createWithBrightness(20, -30); },
         [](float c, float a, int) { return 0.7f * (c + (0.2f - 0.5f) * a) + 0.5f * a; }},
        {"red rate 100", [] { return ColorfulCanvas::createWithColorRate(colors::RED, 100); },
         [](float, float a, int ch) { return ch == 0 ? a : 0.0f; }},
        {"rate 0", [&] { return ColorfulCanvas::createWithColorRate(tint, 0); },
         [](float c, float, int) { return c; }},
        {"rate 40",
         [&] {
             ColorfulCanvas* canvas = ColorfulCanvas::create();
             canvas->setColorRate(tint, 40);
             return canvas;
         },
         [&](float c, float a, int ch) {
             // The factor goes through a whole byte, cut rather than rounded: 60 percent of 255 is
             // 153, and 153 / 255 is used.
             const float m = static_cast<int>(0.6f * 255) / 255.0f;
             const uint8_t t[] = {tint.r, tint.g, tint.b};
             return m * c + t[ch] * 0.4f / 255.0f * a;
         }},
        {"colour", [] { return ColorfulCanvas::createWithColor(Color3B(200, 100, 50)); },
         [](float c, float, int ch) {
             const float m[] = {200 / 255.f, 100 / 255.f, 50 / 255.f};
             return m[ch] * c;
         }},
    };
    for (const auto& c : cases) {
        expectMatches(
            c.make(),
            [&](Sampler& sample, int x, int y, Rgba& out) {
                const Rgba t = sample(texU(x), texV(y));
                for (int ch = 0; ch < 3; ++ch)
                    out[ch] = c.rgb(t[ch], t[3], ch);
                out[3] = t[3];
                return true;
            },
            c.name);
    }
}

TEST_F(CanvasEffectTest, ColourRateGivesTheSameUniformsFromItsFactoryAndItsSetter) {
    ColorfulCanvas* made = ColorfulCanvas::createWithColorRate(Color3B(10, 200, 30), 40);
    // Starts from other brightness values, so that anything setColorRate fails to overwrite shows
    // up as a difference.
    ColorfulCanvas* set = ColorfulCanvas::createWithBrightness(30, 30);
    set->setColorRate(Color3B(10, 200, 30), 40);
    const Color4F* a[] = {&made->getMultiColor(), &made->getPlusColor(), &made->getStandColor()};
    const Color4F* b[] = {&set->getMultiColor(), &set->getPlusColor(), &set->getStandColor()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(a[i]->r, b[i]->r) << i;
        EXPECT_FLOAT_EQ(a[i]->g, b[i]->g) << i;
        EXPECT_FLOAT_EQ(a[i]->b, b[i]->b) << i;
        EXPECT_FLOAT_EQ(a[i]->a, b[i]->a) << i;
    }
    // A rate of 40 leaves 60 percent of the picture's own colour: 0.6 * 255 = 153.
    EXPECT_EQ(made->getColor(), Color3B(153, 153, 153));
}

TEST_F(CanvasEffectTest, BlurWeighsTheTexelsAroundByTheirOffsets) {
    for (float level : {0.0f, 1.0f, 2.0f, 4.0f}) {
        expectMatches(
            BlurCanvas::create(level),
            [level](Sampler& sample, int x, int y, Rgba& out) {
                // The weight below divides by level, so 0 is handled apart as the unchanged
                // picture.
                if (level == 0) {
                    out = sample(texU(x), texV(y));
                    return true;
                }
                Rgba sum{0, 0, 0, 0};
                float total = 0;
                // Takes (2 * level + 1) squared samples: 9 at level 1, 81 at level 4. The steps
                // are whole numbers, which float holds exactly, so the last one is not lost to
                // rounding.
                for (float t = -level; t <= level; t += 1)
                    for (float v = -level; v <= level; v += 1) {
                        // The weight follows the sum of the signed offsets, not the distance. At
                        // level 1 it runs from 2.25 at (-1, -1) down to 0.25 at (1, 1), so the
                        // blur leans to one side.
                        const float w = 1 - (t + v - 0.5f) * 0.5f / level;
                        // One texel is (1 / width, -1 / height) in texture coordinates.
                        sum = mix(sum, 1, sample(texU(x) + t / kW, texV(y) - v / kH), w);
                        total += w;
                    }
                // Weights do not add up to 1, hence the division. The smallest one is 0.25 /
                // level, so total stays above 0.
                out = mix(sum, 1 / total, sum, 0);
                return true;
            },
            "blur " + std::to_string(level));
    }
}

TEST_F(CanvasEffectTest, ZoomBlurAveragesSamplesTowardsTheCentre) {
    const struct {
        int zoom;
        Point center;
    } cases[] = {{50, Point(0.55f, 0.43f)}, {100, Point(0.3f, 0.8f)}, {0, Point(0.5f, 0.5f)}};
    for (const auto& c : cases) {
        ZoomblurCanvas* canvas = ZoomblurCanvas::createWithZoomValue(c.zoom);
        canvas->setZoomCenter(c.center);
        expectMatches(
            canvas,
            [&](Sampler& sample, int x, int y, Rgba& out) {
                // The centre is given with y upwards and v runs down: 0.43 becomes 0.57.
                const float cu = c.center.x, cv = (kH - kH * c.center.y) / kH;
                const float zoom = c.zoom * 2 / 100.0f + 1;
                const int samples = 6;
                const float du = cu - texU(x), dv = cv - texV(y);
                // At zoom value 50 the factor is 2 and the samples spread over half the way to the
                // centre; the last lies at 5/6 of that half. At 0 the factor is 1, the step is 0,
                // and the six samples fall on the same texel.
                const float su = (du - du / zoom) / samples, sv = (dv - dv / zoom) / samples;
                Rgba sum{0, 0, 0, 0};
                for (int i = 0; i < samples; ++i)
                    sum = mix(sum, 1, sample(texU(x) + su * i, texV(y) + sv * i), 1);
                out = mix(sum, 1.0f / samples, sum, 0);
                return true;
            },
            "zoom " + std::to_string(c.zoom));
    }
}

TEST_F(CanvasEffectTest, SwirlTurnsInsideItsRadiusOnly) {
    const struct {
        float angle;
        int radius;
        Point center;
    } cases[] = {
        {90, 4, Point(0.5f, 0.5f)}, {-200, 6, Point(0.3f, 0.6f)}, {45, 100, Point(0.5f, 0.5f)}};
    for (const auto& c : cases) {
        SwirlCanvas* canvas = SwirlCanvas::createWithAngle(c.angle);
        canvas->setRotateRadius(c.radius);
        canvas->setRotateCenter(c.center);
        expectMatches(
            canvas,
            [&](Sampler& sample, int x, int y, Rgba& out) {
                // Both axes are divided by the width, so that the radius describes a circle and
                // not an ellipse on the 12 x 8 picture.
                const float k = kW;
                const float ox = (x + 0.5f) / k - kW * c.center.x / k;
                const float oy = (y + 0.5f) / k - kH * c.center.y / k;
                const float radius = c.radius / k;
                float dx = 0, dy = 0;
                const float dist2 = ox * ox + oy * oy;
                // A centre this close to the rim may fall inside or outside by rounding alone.
                if (std::fabs(dist2 - radius * radius) < 1e-4f)
                    sample.ambiguous = true;
                if (dist2 < radius * radius) {
                    const float rotate = c.angle * 3.1415927f / 180;
                    // The turn is full at the centre and falls evenly to 0 at the rim, so the
                    // picture joins up there. With 90 degrees, a point at half the radius turns by
                    // 45.
                    const float a = rotate - rotate * std::sqrt(dist2) / radius;
                    dx = std::cos(a) * ox - std::sin(a) * oy - ox;
                    dy = std::sin(a) * ox + std::cos(a) * oy - oy;
                }
                // dx and dy are shifts in units of the width. They are scaled back for each axis,
                // and dy is subtracted because v runs down.
                out = sample(texU(x) + dx * k / kW, texV(y) - dy * k / kH);
                return true;
            },
            "swirl " + std::to_string(c.angle));
    }
}

TEST_F(CanvasEffectTest, RoundTestDropsWhatLiesOutsideItsCircle) {
    const struct {
        Point center;
        float radius;
    } cases[] = {{Point(0.5f, 0.5f), 3.7f}, {Point(0.2f, 0.8f), 5}, {Point(0.5f, 0.5f), 0}};
    for (const auto& c : cases) {
        expectMatches(
            RoundTest::create(c.center, c.radius),
            [&](Sampler& sample, int x, int y, Rgba& out) {
                const float k = kW;
                const float ox = kW * c.center.x / k - (x + 0.5f) / k;
                const float oy = kH * c.center.y / k - (y + 0.5f) / k;
                // The radius is whole points.
                const float radius = static_cast<int>(c.radius) / k;
                const float dist2 = ox * ox + oy * oy;
                if (std::fabs(dist2 - radius * radius) < 1e-4f)
                    sample.ambiguous = true;
                if (dist2 > radius * radius)
                    return false;
                out = sample(texU(x), texV(y));
                return true;
            },
            "round " + std::to_string(c.radius));
    }
}

} // namespace
