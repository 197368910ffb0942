// Canvases and node images from scripts: the script names, bases, clamps and results.
#include "RenderFixture.h"
#include "script/ScriptFixture.h"

namespace {

// Puts the script fixture on top of the render fixture, so that scripts can create canvases and
// nodes that need a GL context.
class CanvasScriptTest : public ScriptFixture<gfxtest::RenderTest> {};

TEST_F(CanvasScriptTest, ScriptsMakeCanvasesAndSetThemOnNodes) {
    // The script's variables are global on purpose: the expressions evaluated below read them.
    ASSERT_EQ("", script->run(R"(
        node = LayerColor:create(Color4B(255, 0, 0, 255), 8, 8)
        gray = GrayCanvas:create(150)
        node:setCanvas(gray)
        stroke = StrokeCanvas:create(Color3B(0, 255, 0))
        stroke:setStrokeType(StrokeGray)
        zoom = ZoomblurCanvas:createWithZoomValue(30)
        zoom:setSampRate(40)
        colourful = ColorfulCanvas:createWithColorRate(Color3B(255, 0, 0), 50)
        colourful:setBrightness(10)
        round = RoundTest:create(Point:new(0.25, 0.5), 12.9)
    )"));
    // Several results show a limit at work: 150 is cut to 100, a sample rate of 40 to 30, and a
    // blur level of 9 to 4. A rate of 50 leaves 127, half of 255 cut to a whole number, and the
    // later setBrightness does not change it. The radius 12.9 is kept as 12.
    const std::pair<const char*, const char*> cases[] = {
        {"gray:getGrayLevel(), tolua.type(node:getCanvas())", "100, GrayCanvas"},
        {"StrokeAlpha, StrokeGray, stroke:getStrokeType(), stroke:getDensity()", "0, 1, 1, 12"},
        {"zoom:getZoomValue(), zoom:getSampRate()", "30, 30"},
        {"colourful:getColor().r", "127"},
        {"round:getRadius(), round:getCenter().x", "12, 0.25"},
        {"BlurCanvas:create(9):getBlurLevel()", "4"},
        {"SwirlCanvas:createWithAngle(30):getRotateAngle()", "30"},
        {"tolua.type(Canvas:create())", "Canvas"},
        // A canvas is an object, not a node.
        {"Canvas.addChild == nil", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, script->eval(c.first)) << c.first;
}

TEST_F(CanvasScriptTest, ScriptsPaintNodesLazilyAndSnapshotThem) {
    ASSERT_EQ("", script->run(R"(
        panel = LayerColor:create(Color4B(0, 0, 255, 255), 6, 4)
        panel:setLazyPaint(true)
        image = panel:makeImage()
    )"));
    // The image must have the panel's own size, 6 x 4.
    EXPECT_EQ("true, Texture2D, 6, 4",
              script->eval("panel:getLazyPaint(), tolua.type(image), image:getPixelsWide(), "
                           "image:getPixelsHigh()"));
    // Allocates and then drops the proxy texture by hand, on the panel left over from the first
    // script; here it is enough that the calls run without an error.
    EXPECT_EQ("", script->run("panel:allocProxiTexture(true) panel:cleanProxiTexture()"));
}

} // namespace
