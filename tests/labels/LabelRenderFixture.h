#pragma once
// A real GL context with labels served as the application serves them: the glyph images
// of their strings come from the string image cache, which is emptied at the end.
#include "RenderFixture.h"
#include "label_nodes/LabelStringProvider.h"
#include "label_nodes/StringImageCache.h"
#include "stage/scene/LabelStringDelegate.h"

namespace labeltest {

class LabelRenderTest : public gfxtest::RenderTest {
protected:
    using RenderTest::RenderTest;
    void SetUp() override {
        RenderTest::SetUp();
        stage::installLabelStringProvider();
    }
    void TearDown() override {
        drainPool();
        stage::LabelStringDelegate::setProvider(nullptr);
        RenderTest::TearDown();
        stage::StringImageCache::shared()->cleanUnusedImage();
    }
};

} // namespace labeltest
