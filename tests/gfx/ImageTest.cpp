/*
 * Feeds small encoded pictures to Image and compares the decoded bytes with values worked out from
 * the source pixels. Pictures are built in memory by the gfxtest encoders and start from the
 * shared kRGBA table, or from flat colour blocks for JPEG. Decoded alpha pictures are expected
 * premultiplied as RGBA, opaque ones as plain RGB with three bytes per pixel. Failure cases also
 * count log lines, through a sink that is swapped in for one case at a time. The last test goes
 * the other way, from raw pixels to a file on disk and back.
 */
#include "GfxTestSupport.h"

#include "stage/io/Image.h"
#include "stage/platform/Log.h"

#include <gtest/gtest.h>
#include <zlib.h>

using stage::Image;

namespace {

// A 3x2 picture with distinct colours and alphas, RGBA rows top-down.
const std::vector<uint8_t> kRGBA = {
    255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 0,
    10,  20, 30, 255, 200, 100, 50, 51,  255, 255, 255, 255,
};

// Steps four bytes at a time, so the input length must be a multiple of 4: the 24 bytes of kRGBA
// become 18.
std::vector<uint8_t> dropAlpha(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

// Adding 127 before the division rounds to the nearest value instead of down. With c = 200 and a =
// 51, (10200 + 127) / 255 gives 40. The product is computed as int, so it does not overflow a
// byte.
uint8_t premultiplied(uint8_t c, uint8_t a) {
    return static_cast<uint8_t>((c * a + 127) / 255);
}

// Counts error lines while alive.
class LogCounter {
public:
    // The sink captures this, so it must not stay installed after the object is gone. The previous
    // sink is kept for the destructor to put back.
    LogCounter() {
        m_previous =
            stage::setLogSink([this](int priority, const std::string&, const std::string&) {
                // Priorities numbered above LOG_ERROR count too, not just LOG_ERROR itself.
                if (priority >= stage::LOG_ERROR)
                    ++m_errors;
            });
    }
    ~LogCounter() { stage::setLogSink(m_previous); }
    int errors() const { return m_errors; }

private:
    stage::LogSink m_previous;
    int m_errors = 0;
};

// The straight pixel (200, 100, 50, 51) must come back as (40, 20, 10, 51): colours scaled, alpha
// untouched. The length is asserted first because the loop indexes the image by the size of the
// expected data; a mismatch ends this helper, not the calling test.
void expectPremultipliedRGBA(const Image& image, const std::vector<uint8_t>& straight) {
    ASSERT_EQ(image.getDataLen(), straight.size());
    for (size_t i = 0; i < straight.size(); i += 4) {
        const uint8_t a = straight[i + 3];
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(image.getData()[i + c], premultiplied(straight[i + c], a))
                << "byte " << i + c;
        EXPECT_EQ(image.getData()[i + 3], a);
    }
}

} // namespace

TEST(ImageTest, PngWithAlphaDecodesPremultiplied) {
    Image image;
    const std::vector<uint8_t> png = gfxtest::encodePNG(kRGBA, 3, 2, true);
    // No format is given here, so the decoder has to recognise PNG from the bytes; the opaque test
    // below names the format instead.
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_TRUE(image.isPremultipliedAlpha());
    expectPremultipliedRGBA(image, kRGBA);
}

TEST(ImageTest, OpaquePngStaysRGB) {
    Image image;
    const std::vector<uint8_t> rgb = dropAlpha(kRGBA);
    const std::vector<uint8_t> png = gfxtest::encodePNG(rgb, 3, 2, false);
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size(), Image::kFmtPng));
    EXPECT_FALSE(image.hasAlpha());
    // PNG is lossless and nothing is multiplied without alpha, so the bytes must match exactly,
    // with no tolerance.
    EXPECT_EQ(std::vector<uint8_t>(image.getData(), image.getData() + image.getDataLen()), rgb);
}

TEST(ImageTest, JpegDecodesColourAndGrayAsRGB) {
    // A flat picture survives JPEG at full quality within a small error.
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 16 * 16; ++i)
        rgb.insert(rgb.end(), {200, 60, 30});
    for (bool gray : {false, true}) {
        Image image;
        const std::vector<uint8_t> jpg = gfxtest::encodeJPEG(rgb, 16, 16, gray);
        ASSERT_TRUE(image.initWithImageData(jpg.data(), jpg.size())) << "gray " << gray;
        EXPECT_FALSE(image.hasAlpha());
        ASSERT_EQ(image.getDataLen(), 16u * 16 * 3);
        // The pixel at column 8, row 8, near the centre: (8 * 16 + 8) * 3 = byte 408.
        const uint8_t* p = image.getData() + (8 * 16 + 8) * 3;
        // In the gray case the source's first channel, 200, is expected in all three channels. It
        // is not a weighted brightness, which would be near 98 for this colour.
        const int expected[3] = {200, gray ? 200 : 60, gray ? 200 : 30};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], expected[c], 3) << "gray " << gray;
    }
}

TEST(ImageTest, TiffWithStraightAlphaComesBackPremultiplied) {
    Image image;
    const std::vector<uint8_t> tif = gfxtest::encodeTIFF(kRGBA, 3, 2, true);
    ASSERT_TRUE(image.initWithImageData(tif.data(), tif.size()));
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_TRUE(image.isPremultipliedAlpha());
    // Must be an ASSERT: the loops below read as many bytes as kRGBA holds.
    ASSERT_EQ(image.getDataLen(), kRGBA.size());
    // libtiff rounds its own way: allow one step.
    for (size_t i = 0; i < kRGBA.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(image.getData()[i + c], premultiplied(kRGBA[i + c], kRGBA[i + 3]), 1);

    Image opaque;
    const std::vector<uint8_t> rgbTif = gfxtest::encodeTIFF(dropAlpha(kRGBA), 3, 2, false);
    ASSERT_TRUE(opaque.initWithImageData(rgbTif.data(), rgbTif.size()));
    EXPECT_FALSE(opaque.hasAlpha());
    EXPECT_EQ(std::vector<uint8_t>(opaque.getData(), opaque.getData() + opaque.getDataLen()),
              dropAlpha(kRGBA));
}

TEST(ImageTest, BadDataFailsCleanlyWithALogLine) {
    const std::vector<uint8_t> png = gfxtest::encodePNG(kRGBA, 3, 2, true);
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 64 * 64; ++i)
        rgb.insert(rgb.end(), {1, 2, 3});
    const std::vector<uint8_t> jpg = gfxtest::encodeJPEG(rgb, 64, 64, false);
    const std::vector<uint8_t> tif = gfxtest::encodeTIFF(kRGBA, 3, 2, true);
    // An IHDR claiming 100000 x 100000 pixels: refused before any allocation.
    std::vector<uint8_t> huge = png;
    // 0x000186A0 is 100000, big-endian as PNG stores it. After the 8 signature bytes and the
    // chunk's length and type, the width sits at byte 16 and the height at byte 20.
    const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored at offset 29. It has to be recomputed, or the picture could be refused for a bad
    // checksum and the size limit would not be tested.
    const uLong crc = crc32(0, &huge[12], 17);
    for (int i = 0; i < 4; ++i)
        huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    // Only the middle third is altered, which leaves the headers at the front intact.
    std::vector<uint8_t> flipped = jpg;
    for (size_t i = flipped.size() / 3; i < flipped.size() * 2 / 3; ++i)
        flipped[i] ^= 0x5A;

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"png truncated", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"png huge header", huge},
        {"jpeg truncated", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 40)},
        {"tiff truncated", std::vector<uint8_t>(tif.begin(), tif.begin() + 12)},
        {"unknown format", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
    };
    for (const auto& c : cases) {
        // A new counter and a new image for each case, so neither an earlier error line nor
        // earlier pixels can satisfy the checks.
        LogCounter log;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_TRUE(image.isEmpty()) << c.name;
        EXPECT_EQ(image.getWidth(), 0) << c.name;
        EXPECT_GE(log.errors(), 1) << c.name;
    }
    // Damage inside the entropy-coded data: libjpeg may still produce a picture, but it
    // must neither crash nor read outside the input.
    Image damaged;
    // Either result is accepted. If a picture does come out, it must still have the full 64 * 64 *
    // 3 = 12288 bytes.
    if (damaged.initWithImageData(flipped.data(), flipped.size())) {
        EXPECT_EQ(damaged.getDataLen(), 64u * 64 * 3);
    }
    Image empty;
    EXPECT_FALSE(empty.initWithImageData(nullptr, 0));
}

TEST(ImageTest, SavedPngReadsBackTheSamePixels) {
    gfxtest::TempDir dir;
    Image image;
    // The last two arguments say that the pixels have alpha and that it is still straight.
    ASSERT_TRUE(image.initWithRawData(kRGBA.data(), 3, 2, true, false));
    const std::string path = dir.path() + "/saved.png";
    ASSERT_TRUE(image.saveToPNG(path));
    const std::vector<uint8_t> bytes = gfxtest::readAll(path);
    Image back;
    ASSERT_TRUE(back.initWithImageData(bytes.data(), bytes.size()));
    // This also shows that alpha is applied once over the whole trip. Applied twice, the 200 at
    // alpha 51 would become 40 and then 8.
    expectPremultipliedRGBA(back, kRGBA);
    // Saving does not create folders: a path in a folder that does not exist gives false.
    EXPECT_FALSE(image.saveToPNG(dir.path() + "/missing-folder/x.png"));
}
