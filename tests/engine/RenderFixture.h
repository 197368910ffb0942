#pragma once
// A real headless GL context (Mesa llvmpipe through EGL) of kSize x kSize pixels as the
// director's view, with the built-in shaders loaded.
#include "EngineFixture.h"

#include "stage/director/EGLView.h"
#include "stage/gl/DrawPrimitives.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/ShaderCache.h"
#include "stage/platform/linux/EglSurface.h"

#include <vector>

namespace stage_test {

class RenderFixture : public EngineFixture {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(surface.init(kSize, kSize)) << surface.lastError();
        view.setFrameSize(kSize, kSize);
        director()->setOpenGLView(&view);
        stage::ShaderCache::sharedShaderCache()->loadDefaultShaders();
        stage::DrawPrimitives::init();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        stage::DrawPrimitives::free();
        stage::ShaderCache::purgeSharedShaderCache();
        stage::GLStateCache::invalidateStateCache();
    }
    // RGBA of the pixel at GL coordinates (y upwards).
    static const uint8_t* pixelAt(const std::vector<uint8_t>& rgba, int x, int y) {
        return &rgba[((kSize - 1 - y) * kSize + x) * 4];
    }

    stage::EglSurface surface;
    stage::EGLView view;
};

} // namespace stage_test
