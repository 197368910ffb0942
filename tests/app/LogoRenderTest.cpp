// The logo frames of the sample package, drawn headless on Mesa, against reference
// pictures. A small tolerance absorbs rounding differences between GL drivers. The
// references are frames 20 and 80 of
//   qnclient --assets build/<dir>/sample/package --dt 0.05 --skip-update --frames 81
//            --capture DIR --capture-every 20
// and are drawn again when the sample's logos change.
#include "AppTestSupport.h"
#include "stage/io/Image.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct Difference {
    double mean = 0;
    int largest = 0;
};

Difference compare(const stage::Image& a, const stage::Image& b) {
    Difference d;
    const unsigned char* p = a.getData();
    const unsigned char* q = b.getData();
    for (size_t i = 0; i < a.getDataLen(); ++i) {
        int delta = std::abs(int(p[i]) - int(q[i]));
        d.mean += delta;
        d.largest = std::max(d.largest, delta);
    }
    d.mean /= static_cast<double>(a.getDataLen());
    return d;
}

struct FrameCase {
    const char* name;
    long frame; // at dt 0.05
    const char* reference;
};
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class LogoRender : public ::testing::TestWithParam<FrameCase> {};

} // namespace

TEST_P(LogoRender, MatchesTheReference) {
    const FrameCase& c = GetParam();
    TempDir frames;
    AppRun app;
    app.options().assets = QN_BINARY_DIR "/sample/package";
    app.options().captureDir = frames.path();
    app.options().captureEvery = c.frame;
    ASSERT_TRUE(app.start());
    app.runFrames(c.frame + 1);

    stage::Image drawn, reference;
    ASSERT_TRUE(drawn.initWithImageFile(app.host().captureFile(c.frame)));
    ASSERT_TRUE(reference.initWithImageFile(std::string(QN_SOURCE_DIR "/tests/app/reference/") +
                                            c.reference));
    ASSERT_EQ(drawn.getWidth(), reference.getWidth());
    ASSERT_EQ(drawn.getHeight(), reference.getHeight());
    ASSERT_EQ(drawn.bytesPerPixel(), reference.bytesPerPixel());
    Difference d = compare(drawn, reference);
    EXPECT_LT(d.mean, 0.5) << c.reference;
    EXPECT_LE(d.largest, 32) << c.reference;
}

INSTANTIATE_TEST_SUITE_P(App, LogoRender,
                         ::testing::Values(FrameCase{"PartnerLogo", 20, "partner_logo.png"},
                                           FrameCase{"GameLogo", 80, "game_logo.png"}),
                         [](const auto& info) { return std::string(info.param.name); });
