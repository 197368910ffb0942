#pragma once
// A real headless GL context (Mesa llvmpipe through EGL) with the engine set up as the
// application sets it up: built-in programs, director with a view of the surface size,
// the FreeType renderer. Frames are drawn as the director draws a scene and read back;
// the engine's shared state is dropped at the end.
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

    explicit RenderTest(int width = kWidth, int height = kHeight)
        : m_width(width), m_height(height) {}

    void SetUp() override;
    void TearDown() override;

    // Clears to black, draws the node, reads the frame back; returns the draw calls.
    unsigned int render(stage::Node* node);
    // Reads back what the last frame left on the surface (after the director drew one).
    void readFrame();
    // A pixel of the last frame, in GL coordinates (origin at the bottom left).
    stage::Color4B pixel(int x, int y) const;
    // A texture from RGBA rows (top-down), straight or premultiplied alpha.
    stage::Texture2D* makeTexture(const std::vector<uint8_t>& rgba, int width, int height,
                                  bool premultiplied = true);
    // Drops what the engine made during the test (autorelease pool, caches).
    void drainPool();
    // A new GL context, and what the application's reset-all then does.
    void loseAndRestoreContext();

    const int m_width;
    const int m_height;
    stage::EglSurface m_surface;
    stage::EGLView m_view;
    stage::FreeTypeTextRenderer m_renderer{QN_FONT_FILE};
    std::vector<uint8_t> m_frame;
};

// Compares colours within a tolerance per channel.
::testing::AssertionResult nearColor(const stage::Color4B& actual, const stage::Color4B& expected,
                                     int tolerance = 2);

} // namespace gfxtest
