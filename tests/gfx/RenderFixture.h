#pragma once
// A real headless GL context with the engine set up as the application sets it up:
// built-in programs, director with a view of the surface size, the FreeType renderer.
// Frames are drawn as the director draws a scene and read back.
#include "stage/base/Color.h"
#include "stage/director/EGLView.h"
#include "stage/platform/linux/EglSurface.h"
#include "stage/platform/linux/FreeTypeTextRenderer.h"

#include <gtest/gtest.h>
#include <vector>

namespace stage {
class Node;
class Texture2D;
} // namespace stage

namespace gfxtest {

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override;
    void TearDown() override;

    // Clears to black, draws the node, reads the frame back; returns the draw calls.
    unsigned int render(stage::Node* node);
    // A pixel of the last frame, in GL coordinates (origin at the bottom left).
    stage::Color4B pixel(int x, int y) const;
    // A texture from RGBA rows (top-down), straight or premultiplied alpha.
    stage::Texture2D* makeTexture(const std::vector<uint8_t>& rgba, int width, int height,
                                  bool premultiplied = true);
    // Drops what the engine made during the test (autorelease pool, caches).
    void drainPool();

    stage::EglSurface m_surface;
    stage::EGLView m_view;
    stage::FreeTypeTextRenderer m_renderer{QN_FONT_FILE};
    std::vector<uint8_t> m_frame;
};

// Compares colours within a tolerance per channel.
::testing::AssertionResult nearColor(const stage::Color4B& actual, const stage::Color4B& expected,
                                     int tolerance = 2);

} // namespace gfxtest
