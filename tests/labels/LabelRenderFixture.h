#pragma once
// A real GL context with labels served as the application serves them: the glyph images
// of their strings come from the string image cache, which is emptied at the end.
#include "RenderFixture.h"
#include "label_nodes/ImageArray.h"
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

// Glyph images of two sizes in turn (the second twice the first), so that a label lines
// up pictures whose baselines and heights differ.
inline stage::LabelStringDelegate* alternatingSizes(const std::u32string& codes, const std::string&,
                                                    float size) {
    stage::ImageArray* glyphs = stage::ImageArray::create();
    for (size_t i = 0; i < codes.size(); ++i) {
        const char32_t one[2] = {codes[i], 0};
        stage::ImageArray* frames =
            stage::StringImageCache::shared()->addStringImage(one, "", i % 2 ? size * 2 : size);
        glyphs->addObject(frames->frameAt(0));
    }
    return glyphs;
}

} // namespace labeltest
