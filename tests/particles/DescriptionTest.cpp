/*
 * Follows a particle description from text to values in stages: the syntax of single values, the
 * property list that yields a dictionary of strings, the description read from that dictionary,
 * and the image packed as gzip in base64. As the stages meet in plain strings, a later one can be
 * tested from a dictionary written by hand. Tables pair inputs with results, and refused inputs
 * are often followed by a look at the output, which must not keep old values. The packed images
 * are made here by small encoders, so no stored sample is needed.
 */
#include "particle_nodes/EmbeddedImage.h"
#include "particle_nodes/ParticleDescription.h"
#include "particle_nodes/ParticleValueSyntax.h"
#include "particle_nodes/PropertyList.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

using namespace stage;
namespace values = stage::particle_values;

namespace {

using Frames = std::vector<std::vector<float>>;

// A keyframe counts only once its ";" has been read. A list that lacks just the last one therefore
// succeeds without its last keyframe, while a list with none at all fails. Empty text is a success
// with no keyframes.
TEST(ParticleValues, FramedLists) {
    const struct {
        const char* text;
        size_t count;
        bool ok;
        Frames frames;
    } cases[] = {
        {"[(1,0,0,1,0);(0,0,1,0,1);]", 5, true, {{1, 0, 0, 1, 0}, {0, 0, 1, 0, 1}}},
        // The second keyframe is not followed by ";": not read.
        {"[(1,0,0,1,0);(0,0,1,0,1)]", 5, true, {{1, 0, 0, 1, 0}}},
        {"[(10,10,0.2);(20,20,0.6);]", 3, true, {{10, 10, 0.2f}, {20, 20, 0.6f}}},
        {"", 3, true, {}},
        {"[(1,2,3)]", 3, false, {}}, // no ";" at all
        {"[(1,2);]", 3, false, {}},  // too few numbers
        {"[(a,2,3);]", 3, false, {}},
        {"[", 3, false, {}},
    };
    for (const auto& c : cases) {
        Frames frames;
        EXPECT_EQ(values::framedList(c.text, c.count, frames), c.ok) << c.text;
        EXPECT_EQ(frames, c.frames) << c.text;
    }
}

TEST(ParticleValues, RectangleListsTuplesAndPairs) {
    std::vector<std::array<float, 5>> rects;
    // Unlike a keyframe, the last rectangle needs no ";" after it.
    EXPECT_TRUE(values::rectangleList("(0,0,32,32,0);(32,0,32,32,0.5)", rects));
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1], (std::array<float, 5>{32, 0, 32, 32, 0.5f}));
    EXPECT_FALSE(values::rectangleList("(0,0,32);", rects));
    // The two rectangles of the earlier call are gone: a refused text empties the output.
    EXPECT_TRUE(rects.empty());

    float v[4];
    EXPECT_TRUE(values::tuple("(1,2.5,-3)", 3, v));
    EXPECT_EQ((std::vector<float>(v, v + 3)), (std::vector<float>{1, 2.5f, -3}));
    EXPECT_TRUE(values::tuple("(0.1,0.2,0.3", 3, v)); // open triple
    EXPECT_FLOAT_EQ(v[2], 0.3f);
    EXPECT_TRUE(values::tuple("(1,1,1,0.5)", 4, v));
    EXPECT_FLOAT_EQ(v[3], 0.5f);
    EXPECT_FALSE(values::tuple("(1 2 3)", 3, v));
    // The call before left 1 here, so the failed one has overwritten it with 0.
    EXPECT_EQ(v[0], 0);

    float a, b;
    // The letters in front of "=" are not compared with fixed names; the order decides which
    // number is first.
    for (const char* text : {"{x=0.5,y=0.25}", "{a=0.5,b=0.25}"}) {
        EXPECT_TRUE(values::keyedPair(text, a, b)) << text;
        EXPECT_EQ(a, 0.5f);
        EXPECT_EQ(b, 0.25f);
    }
    // A missing closing brace is refused here, whereas tuple() accepts an open triple.
    for (const char* text : {"{x=0.5}", "{x=0.5,y=0.25", "0.5,0.25"})
        EXPECT_FALSE(values::keyedPair(text, a, b)) << text;
}

TEST(ParticleValues, Scalars) {
    EXPECT_EQ(values::number(""), 0);
    EXPECT_EQ(values::number("2.5e1"), 25);
    // A number too large for 32 bits stops at the largest value and does not wrap round.
    EXPECT_EQ(values::integer("99999999999"), INT32_MAX);
    for (const char* f : {"", "0", "false"})
        EXPECT_FALSE(values::boolean(f)) << f;
    for (const char* t : {"1", "true", "yes"})
        EXPECT_TRUE(values::boolean(t)) << t;
}

const char* kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>total_particles</key><string>50</string>
  <key>life</key><real>2</real>
  <key>emission_rate</key><string>0</string>
  <key>color</key><string>[(1,0,0,1,0);(0,0,1,0,1);]</string>
  <key>anchor</key><string>{x=0.5,y=0.5}</string>
  <key>texRect</key><string>(0,0,32,32,0);(32,0,32,32,0.5)</string>
  <key>texture</key><string>fire.png</string>
  <key>nested</key><dict><key>life</key><string>9</string></dict>
  <key>texRepeat</key><true/>
</dict></plist>)";

TEST(ParticleDescription, ReadsAPropertyList) {
    StringDictionary dict;
    ASSERT_TRUE(readPropertyList(kPlist, std::strlen(kPlist), dict));
    // The real number arrives as text, and the "life" of 9 inside the nested dictionary does not
    // replace the outer one.
    EXPECT_EQ(dict["life"], "2");
    ParticleDescription d;
    ASSERT_TRUE(readParticleDescription(dict, "fire.plist", d));
    EXPECT_EQ(d.totalParticles, 50);
    EXPECT_EQ(d.emissionRate, 25); // 50 particles over a life of 2 s
    EXPECT_EQ(d.color.getData().size(), 2u);
    EXPECT_EQ(d.anchor, Point(0.5f, 0.5f));
    ASSERT_EQ(d.texRect.getData().size(), 2u);
    // The description names one texture, and each rectangle's entry carries that name with it.
    EXPECT_EQ(d.texRect.getData()[1].second.first, "fire.png");
    EXPECT_TRUE(d.texRect.isRepeat());
    EXPECT_EQ(d.emitterMode, kParticleModeGravity);
}

TEST(ParticleDescription, RefusedDescriptions) {
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"emitter_mode", "2"},
        {"total_particles", "0"},
        {"total_particles", "-5"},
        {"total_particles", "2000000000"},
    };
    // Each case changes one key of an otherwise accepted description, so that key alone causes the
    // refusal. 2000000000 still fits an int, so it is refused by a limit and not by overflow.
    for (const auto& c : cases) {
        StringDictionary dict{{"total_particles", "10"}, {"life", "1"}};
        dict[c.key] = c.value;
        ParticleDescription d;
        EXPECT_FALSE(readParticleDescription(dict, "bad.plist", d)) << c.key << "=" << c.value;
    }
    StringDictionary dict;
    for (const char* text : {"", "<plist><array/></plist>", "<plist><dict>", "not xml"})
        EXPECT_FALSE(readPropertyList(text, std::strlen(text), dict)) << text;
}

TEST(ParticleDescription, RadiusModeReadsItsOwnKeys) {
    StringDictionary dict{{"total_particles", "10"},
                          {"emitter_mode", "1"},
                          {"end_radius", "-1"},
                          {"gravity_x", "5"},
                          {"rotate_per_second", "90"}};
    ParticleDescription d;
    ASSERT_TRUE(readParticleDescription(dict, "ring.plist", d));
    EXPECT_EQ(d.endRadius, -1);
    EXPECT_EQ(d.rotatePerSecond, 90);
    // gravity_x was given but belongs to the other mode, so it is left unread.
    EXPECT_EQ(d.gravity, Point());
    EXPECT_EQ(d.emissionRate, 0); // no life: nothing to spread over
}

// Packs three bytes into 24 bits and cuts them into four digits of 6 bits. Bytes missing at the
// end count as zero bits, and "=" stands for each digit they would have filled: "hi" gives "aGk=".
std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned int v = bytes[i] << 16;
        if (i + 1 < bytes.size())
            v |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size())
            v |= bytes[i + 2];
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

std::vector<unsigned char> gzip(const std::vector<unsigned char>& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized for the worst case, so a single deflate call with Z_FINISH can complete
    // the stream without a loop.
    std::vector<unsigned char> out(deflateBound(&stream, bytes.size()) + 32);
    stream.next_in = const_cast<unsigned char*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(EmbeddedImage, InflatesWithinItsBound) {
    const std::vector<unsigned char> image(100000, 0x5a);
    const std::vector<unsigned char> packed = gzip(image);
    const std::string text = base64(packed);
    std::vector<unsigned char> out;
    ASSERT_TRUE(inflateEmbeddedImage(text, image.size(), "a", out));
    EXPECT_EQ(out, image);
    // One byte less than the image needs is a refusal, not a shortened image, and the output is
    // emptied.
    EXPECT_FALSE(inflateEmbeddedImage(text, image.size() - 1, "a", out));
    EXPECT_TRUE(out.empty());
    const std::string truncated =
        base64(std::vector<unsigned char>(packed.begin(), packed.begin() + 20));
    // Each input breaks a different stage: no text, characters outside the alphabet, valid base64
    // that is not gzip, and a gzip stream cut off after 20 bytes. The bound is far above the image
    // size, so it is not what refuses them.
    for (const std::string& bad :
         {std::string(), std::string("!!!!"), base64({1, 2, 3, 4}), truncated})
        EXPECT_FALSE(inflateEmbeddedImage(bad, 1 << 20, "a", out)) << bad;
}

TEST(EmbeddedImage, Base64Forms) {
    std::vector<unsigned char> out;
    EXPECT_TRUE(decodeBase64("aGk=", out));
    EXPECT_EQ(out, (std::vector<unsigned char>{'h', 'i'}));
    EXPECT_TRUE(decodeBase64("aGl0\n", out));
    EXPECT_EQ(out.size(), 3u);
    // A single digit holds too few bits for a byte, the second text has a digit after its padding,
    // and the third has too much padding.
    for (const char* bad : {"a", "aG=k", "aGk==="})
        EXPECT_FALSE(decodeBase64(bad, out)) << bad;
}

} // namespace
