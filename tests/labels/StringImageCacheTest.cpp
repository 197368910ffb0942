// The glyph image cache over the desktop's FreeType renderer: one platform call per
// string for its missing glyphs, shared frames, metrics, bad and empty input, a missing
// renderer and the byte limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_nodes/FontCache.h"
#include "label_nodes/StringImageCache.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/io/Utf8.h"
#include "stage/platform/TextBitmapCallback.h"
#include "stage/platform/linux/FreeTypeTextRenderer.h"

using namespace stage;

namespace {

// The real renderer, with a record of the runs it was asked to render.
class RecordingRenderer : public TextRenderer {
public:
    // Recorded before the call, so a run counts even if rendering it fails. Measuring has its own
    // list so that tests can tell the two apart.
    bool createTextBitmap(const std::string& text, const std::string& fontName, int size,
                          TextBitmap& out) override {
        runs.push_back(text);
        return m_freeType.createTextBitmap(text, fontName, size, out);
    }
    std::vector<int> measureText(const std::string& text, const std::string& fontName,
                                 int size) override {
        measures.push_back(text);
        return m_freeType.measureText(text, fontName, size);
    }
    bool addFont(const std::string& name, const std::string& file) {
        return m_freeType.addFont(name, file);
    }
    std::vector<std::string> runs;
    std::vector<std::string> measures;

private:
    FreeTypeTextRenderer m_freeType{QN_FONT_FILE};
};

// The cache, its limit and the shared renderer outlive a test, so the fixture has to put them
// back.
class StringImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextRenderer::setShared(&m_renderer);
        m_limit = StringImageCache::getLimit();
    }
    void TearDown() override {
        // The order matters: draining lets go of the autoreleased arrays and the frames they hold,
        // and only then do their images count as unused and can be dropped.
        PoolManager::sharedPoolManager()->drain();
        StringImageCache::shared()->cleanUnusedImage();
        StringImageCache::setLimit(m_limit);
        // m_renderer dies with the fixture, so the shared pointer must not keep it.
        TextRenderer::setShared(nullptr);
    }
    // The frames of a UTF-8 string, held until the test's end.
    ImageArray* add(const std::string& text, const char* font = "Test", float size = 20) {
        return StringImageCache::shared()->addStringImage(utf8ToUtf32(text).c_str(), font, size);
    }
    RecordingRenderer m_renderer;
    size_t m_limit = 0;
};

} // namespace

TEST_F(StringImageCacheTest, MissingGlyphsRenderOnceInOneRunAndRepeatsShareTheirFrame) {
    ImageArray* first = add("abca");
    ASSERT_EQ(first->count(), 4u);
    EXPECT_EQ(m_renderer.runs, std::vector<std::string>{"abc"});
    EXPECT_EQ(first->frameAt(0), first->frameAt(3));
    EXPECT_EQ(first->frameAt(0)->getImage(), first->frameAt(1)->getImage());
    EXPECT_EQ(first->frameAt(2)->validSubData()->code, 'c');

    ImageArray* again = add("abca");
    EXPECT_EQ(m_renderer.runs.size(), 1u);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(again->frameAt(i), first->frameAt(i));

    // Only the new glyph is rendered; another size or font is another glyph.
    add("dab");
    add("a", "Test", 30);
    add("a", nullptr, 20);
    EXPECT_EQ(m_renderer.runs, (std::vector<std::string>{"abc", "d", "a", "a"}));
}

TEST_F(StringImageCacheTest, MetricsOfAStringAreThoseOfItsGlyphs) {
    ImageArray* frames = add("Ay\xe4\xb8\xad");
    // The answer holds the total width, the height and then one width per character, so glyph i is
    // at 2 + i. The three escaped bytes are one character, which makes three glyphs in all.
    const std::vector<int> measured = m_renderer.measureText("Ay\xe4\xb8\xad", "Test", 20);
    float width = 0, ascent = 0, descent = 0;
    frames->getImageMatrics(width, ascent, descent);
    EXPECT_EQ(width, measured[0]);
    const Image* image = frames->frameAt(0)->getImage();
    EXPECT_GT(image->getFontAlign(), 0);
    // The image height splits at the font alignment: that much is ascent, the rest is descent.
    EXPECT_EQ(ascent, image->getFontAlign());
    EXPECT_EQ(ascent + descent, image->getHeight());
    int x = 0;
    for (unsigned i = 0; i < frames->count(); ++i) {
        // Glyphs lie side by side in the image without gaps, so each starts at the sum of the
        // widths before it.
        EXPECT_EQ(frames->frameAt(i)->validSubData()->x, x);
        EXPECT_EQ(frames->frameAt(i)->getWidth(), measured[2 + i]);
        x += frames->frameAt(i)->getWidth();
    }
}

TEST_F(StringImageCacheTest, BadAndEmptyInputDegradesWithoutFailing) {
    EXPECT_EQ(add("")->count(), 0u);
    // Null is taken like an empty string: the result is an array without frames, not a null
    // pointer, and the platform is not called.
    EXPECT_EQ(StringImageCache::shared()->addStringImage(nullptr, "Test", 20)->count(), 0u);
    EXPECT_TRUE(m_renderer.runs.empty());

    // Each bad sequence becomes one replacement glyph.
    ImageArray* bad = add("a\xff\xc0z");
    ASSERT_EQ(bad->count(), 4u);
    EXPECT_EQ(bad->frameAt(1), bad->frameAt(2));
    EXPECT_EQ(bad->frameAt(1)->validSubData()->code, 0xFFFD);

    // Without a renderer the glyphs are there but empty.
    TextRenderer::setShared(nullptr);
    ImageArray* none = add("q", "NoRenderer");
    ASSERT_EQ(none->count(), 1u);
    // Such a frame has no sub data, so a caller must check for null before it reads a code or a
    // position.
    EXPECT_EQ(none->frameAt(0)->validSubData(), nullptr);
    EXPECT_EQ(none->frameAt(0)->getWidth(), 0);
    EXPECT_EQ(none->frameAt(0)->getHeight(), 0);
}

TEST_F(StringImageCacheTest, OverTheLimitUnusedImagesGoAndTheLimitDoublesOnlyWhenThatIsNotEnough) {
    StringImageCache* cache = StringImageCache::shared();
    struct Case {
        bool holdOld;
        bool doubles;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        StringImageCache::setLimit(m_limit);
        PoolManager::sharedPoolManager()->drain();
        cache->cleanUnusedImage();
        ImageArray* old =
            add("The quick brown fox jumps over the lazy dog", c.holdOld ? "Held" : "Dropped");
        if (c.holdOld)
            old->retain();
        // Releases the pool's hold: without the extra retain the old images are now unused, but
        // they stay cached until room is needed.
        PoolManager::sharedPoolManager()->drain();
        const size_t images = cache->imageCount();
        // The 16 spare bytes are four pixels at four bytes each, too few for the new glyph, so
        // adding it goes over the limit.
        const size_t limit = StringImageCache::getBytesUsed() + 16;
        StringImageCache::setLimit(limit);
        add("!", c.holdOld ? "HeldNew" : "DroppedNew");
        // Dropped: the old image goes and the new one comes, so the count stays. Held: the old one
        // cannot go, so the count rises by one and the limit doubles.
        EXPECT_EQ(cache->imageCount(), c.holdOld ? images + 1 : images) << c.holdOld;
        EXPECT_EQ(StringImageCache::getLimit(), c.doubles ? limit * 2 : limit) << c.holdOld;
        if (c.holdOld)
            old->release();
    }
    // A dropped glyph is rendered again when it is needed again.
    const size_t runs = m_renderer.runs.size();
    add("The", "Dropped");
    EXPECT_EQ(m_renderer.runs.size(), runs + 1);
}

TEST_F(StringImageCacheTest, MeasuringAsksThePlatformOnlyForCharactersItHasNotSeen) {
    FontCache* fonts = FontCache::sharedCache();
    auto measure = [&](const std::string& text, const char* font) {
        const std::u32string codes = utf8ToUtf32(text);
        // Filling with -1 makes a width that measureText leaves unwritten show up as a mismatch;
        // the spare last element is removed before the comparison.
        std::vector<int> widths(codes.size() + 1, -1);
        const Size size = fonts->measureText(codes.c_str(), font, 20, widths.data());
        widths.pop_back();
        return std::make_pair(size, widths);
    };
    const std::vector<int> truth = m_renderer.measureText("abca", "Measured", 20);
    m_renderer.measures.clear();

    auto first = measure("ab", "Measured");
    EXPECT_EQ(m_renderer.measures, std::vector<std::string>{"ab"});
    auto second = measure("abca", "Measured");
    EXPECT_EQ(m_renderer.measures, (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(second.first.width, truth[0]);
    EXPECT_EQ(second.first.height, truth[1]);
    EXPECT_EQ(second.second, std::vector<int>(truth.begin() + 2, truth.end()));
    // Widths are remembered per character, not per string, so known letters in a new order ask
    // nothing.
    measure("cab", "Measured");
    EXPECT_EQ(m_renderer.measures.size(), 2u);

    // Glyphs rendered for a label are measured by the rendering itself.
    add("xyz", "Rendered");
    auto rendered = measure("zyx", "Rendered");
    EXPECT_EQ(m_renderer.measures.size(), 2u);
    // This direct call adds to measures itself, so it stands after the count check. The letters
    // are in another order, which does not change the total.
    EXPECT_EQ(rendered.first.width, m_renderer.measureText("xyz", "Rendered", 20)[0]);

    // No platform answer: widths stay 0 and are asked for again later.
    TextRenderer::setShared(nullptr);
    // Leaves an empty glyph for q; its missing width must not be remembered as a measured 0.
    add("q", "Unmeasured");
    auto none = measure("qq", "Unmeasured");
    EXPECT_EQ(none.second, (std::vector<int>{0, 0}));
    TextRenderer::setShared(&m_renderer);
    auto later = measure("q", "Unmeasured");
    EXPECT_GT(later.first.width, 0);
}

TEST_F(StringImageCacheTest, ChineseGlyphsComeFromTheChineseFont) {
    ASSERT_TRUE(m_renderer.addFont("WenQuanYiMicroHei", QN_CJK_FONT_FILE));
    // Two different characters: the same empty box in a font without them, two glyphs
    // in the Chinese one.
    auto glyphsDiffer = [&](const char* font) {
        ImageArray* frames = add("\xe4\xb8\xad\xe6\x96\x87", font, 24);
        const ImageFrame* a = frames->frameAt(0);
        const ImageFrame* b = frames->frameAt(1);
        const Image* image = a->getImage();
        if (a->getWidth() != b->getWidth())
            return true;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < a->getWidth(); ++x) {
                // Both glyphs came from one run and so lie in one image, each at its own x. The
                // last of a pixel's four bytes is compared: with an image 48 wide, row 2, a glyph
                // at 24 and column 5, the index is (96 + 24 + 5) * 4 + 3 = 503.
                const size_t row = static_cast<size_t>(y) * image->getWidth();
                if (image->getData()[(row + a->validSubData()->x + x) * 4 + 3] !=
                    image->getData()[(row + b->validSubData()->x + x) * 4 + 3])
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(glyphsDiffer("WenQuanYiMicroHei"));
    EXPECT_FALSE(glyphsDiffer("Latin"));
}

namespace {

// Stands in for a platform renderer whose callback arguments do not hold together
// (the phone's Java side is the real one; these are answers it must never be trusted for).
class BadCallbackRenderer : public TextRenderer {
public:
    struct Answer {
        int width, height;
        size_t pixelBytes;
        std::vector<int32_t> codes, widths;
    };
    explicit BadCallbackRenderer(Answer answer) : m_answer(std::move(answer)) {}
    bool createTextBitmap(const std::string&, const std::string&, int, TextBitmap& out) override {
        // Must exist before initTextBitmap, which is not passed the output: the pending object
        // ties the answer to it and tells whether it was filled.
        PendingTextBitmap pending(out);
        const std::vector<uint8_t> pixels(m_answer.pixelBytes, 0xff);
        TextBitmapAnswer a;
        a.width = m_answer.width;
        a.height = m_answer.height;
        a.pixels = pixels.data();
        a.pixelBytes = pixels.size();
        a.fontAlignment = m_answer.height / 2;
        a.codes = m_answer.codes.data();
        a.codeCount = m_answer.codes.size();
        a.widths = m_answer.widths.data();
        a.widthCount = m_answer.widths.size();
        initTextBitmap(a);
        return pending.filled();
    }
    std::vector<int> measureText(const std::string&, const std::string&, int) override {
        return {};
    }

private:
    Answer m_answer;
};

} // namespace

TEST(GlyphRun, CallbackArgumentsThatDoNotHoldTogetherLeaveTheImageEmptyOrClipped) {
    struct Case {
        const char* what;
        BadCallbackRenderer::Answer answer;
        bool rendered;
        std::vector<int> glyphWidths;
    };
    // A 4 x 2 picture needs 4 * 2 * 4 = 32 bytes, so 31 are refused. Widths that run past the
    // picture are clipped, not refused: of 4 columns the first glyph takes 3, the second the 1
    // left and the third 0.
    const Case cases[] = {
        {"fewer pixels than the size", {4, 2, 4 * 2 * 4 - 1, {'a'}, {4}}, false, {}},
        {"no size", {0, 2, 0, {'a'}, {4}}, false, {}},
        {"codes without widths", {4, 2, 32, {'a', 'b'}, {4}}, false, {}},
        {"widths past the picture", {4, 2, 32, {'a', 'b', 'c'}, {3, 3, 3}}, true, {3, 1, 0}},
        {"negative width", {4, 2, 32, {'a', 'b'}, {-5, 4}}, false, {}},
    };
    for (const Case& c : cases) {
        BadCallbackRenderer renderer(c.answer);
        TextRenderer::setShared(&renderer);
        Image image;
        // The text does not matter here: the renderer ignores it, and the glyphs come from the
        // codes in its answer.
        EXPECT_EQ(image.initWithStringDetail("abc", "Test", 20), c.rendered) << c.what;
        EXPECT_EQ(image.isEmpty(), !c.rendered) << c.what;
        std::vector<int> widths;
        for (int i = 0; i < image.getSubDataCount(); ++i)
            widths.push_back(image.getSubData()[i].width);
        EXPECT_EQ(widths, c.glyphWidths) << c.what;
    }
    // The last renderer ended with its pass of the loop, so the pointer must be cleared before
    // anything else renders.
    TextRenderer::setShared(nullptr);
}
