// The phone's text renderer on a real Java VM: the Java bitmap class (drawing with
// java.awt) answers createTextBitmap through the library's native callback and
// measureText with its array; glyph images and font metrics take what Java drew and
// measured. Missing classes and methods, Java exceptions and answers that do not hold
// together leave the image empty with a log line.
#include "JniTextRenderer.h"
#include "JvmHarness.h"
#include "label_nodes/FontCache.h"
#include "label_nodes/StringImageCache.h"
#include "net/LogRecorder.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/io/Image.h"
#include "stage/platform/JniSupport.h"

#include <gtest/gtest.h>
#include <optional>

// Declared here because no header gives it and SetUp needs its address for RegisterNatives. The
// parameters after the env and the class must follow kCallbackSignature: width, height, pixel
// bytes, font alignment, character codes, glyph widths.
extern "C" void Java_net_harrowfen_stage_StageBitmap_nativeInitBitmapDC2(JNIEnv*, jclass, jint,
                                                                         jint, jbyteArray, jint,
                                                                         jintArray, jintArray);

using namespace stage;

namespace {

// Used to register the native method and again to look it up. RegisterNatives fails when it
// differs from the Java declaration, so a mismatch stops each test in SetUp.
const char* const kCallbackSignature = "(II[BI[I[I)V";

// Returns a local reference that the caller deletes. An empty vector gives an array of length
// zero, not null.
jintArray javaInts(JNIEnv* env, const std::vector<jint>& values) {
    jintArray array = env->NewIntArray(static_cast<jsize>(values.size()));
    env->SetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    return array;
}

// The answer the bitmap class sends for its next createTextBitmap; no pixels is a null
// array.
void setAnswer(JNIEnv* env, int width, int height, const std::optional<std::vector<jbyte>>& pixels,
               int fontAlign, const std::vector<jint>& codes, const std::vector<jint>& widths) {
    // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
    jclass answers = env->FindClass("net/harrowfen/bridgetest/TextAnswers");
    ASSERT_NE(answers, nullptr) << jvm::takeException(env);
    jmethodID set = env->GetStaticMethodID(answers, "set", "(II[BI[I[I)V");
    ASSERT_NE(set, nullptr) << jvm::takeException(env);
    // Stays null when pixels is nullopt, which keeps "no array" apart from an array that is there
    // but too short.
    jbyteArray bytes = nullptr;
    if (pixels) {
        bytes = env->NewByteArray(static_cast<jsize>(pixels->size()));
        env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(pixels->size()), pixels->data());
    }
    jintArray codeArray = javaInts(env, codes);
    jintArray widthArray = javaInts(env, widths);
    env->CallStaticVoidMethod(answers, set, width, height, bytes, fontAlign, codeArray, widthArray);
    EXPECT_EQ(jvm::takeException(env), "");
    // This thread entered the VM from native code, so no return to Java frees local references;
    // they would pile up over the tests. The bytes can be null here.
    for (jobject local : {static_cast<jobject>(bytes), static_cast<jobject>(codeArray),
                          static_cast<jobject>(widthArray), static_cast<jobject>(answers)})
        if (local)
            env->DeleteLocalRef(local);
}

} // namespace

class JavaTextRenderer : public ::testing::Test {
protected:
    // The order matters: the VM first, then the library's pointer to it, then the native method,
    // and the shared renderer last, when it can be used. If an ASSERT stops this part way,
    // googletest skips the test body but still runs TearDown.
    void SetUp() override {
        std::string error;
        env = jvm::env(&error);
        ASSERT_NE(env, nullptr) << error;
        // The harness hands out only the environment, while the library wants the VM itself.
        JavaVM* vm = nullptr;
        ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
        setJavaVM(vm);
        // The class's native method is the library's function (the VM does not look into
        // this executable by itself).
        jclass bitmap = env->FindClass(JniTextRenderer::kBitmapClass);
        ASSERT_NE(bitmap, nullptr) << jvm::takeException(env);
        JNINativeMethod callback{
            const_cast<char*>("nativeInitBitmapDC2"), const_cast<char*>(kCallbackSignature),
            reinterpret_cast<void*>(&Java_net_harrowfen_stage_StageBitmap_nativeInitBitmapDC2)};
        ASSERT_EQ(env->RegisterNatives(bitmap, &callback, 1), JNI_OK);
        env->DeleteLocalRef(bitmap);
        TextRenderer::setShared(&renderer);
    }
    // The pool is drained first, so that references it still holds are gone when the cache looks
    // for unused images. The shared pointer is reset because the renderer it points to is a member
    // of this fixture and dies with it.
    void TearDown() override {
        PoolManager::sharedPoolManager()->drain();
        StringImageCache::shared()->cleanUnusedImage();
        TextRenderer::setShared(nullptr);
        setJavaVM(nullptr);
        if (env) {
            // The VM lives on for the next test, so an exception left pending would surface there.
            // The message is built only on failure, and then takeException clears it too.
            EXPECT_FALSE(env->ExceptionCheck()) << jvm::takeException(env);
        }
    }
    // StageBitmap.measureText called straight from here: what Java measures.
    std::vector<int> javaMeasure(const char* text, int size) {
        jclass bitmap = env->FindClass(JniTextRenderer::kBitmapClass);
        jmethodID measure = env->GetStaticMethodID(bitmap, "measureText",
                                                   "(Ljava/lang/String;Ljava/lang/String;I)[I");
        jstring string = env->NewStringUTF(text);
        jstring font = env->NewStringUTF("");
        auto array = static_cast<jintArray>(
            env->CallStaticObjectMethod(bitmap, measure, string, font, size));
        // The array holds the total width, the height, then one width per character. A null array
        // gives an empty vector, which the callers' size checks or comparisons report.
        std::vector<int> values(array ? static_cast<size_t>(env->GetArrayLength(array)) : 0);
        if (array)
            env->GetIntArrayRegion(array, 0, static_cast<jsize>(values.size()),
                                   reinterpret_cast<jint*>(values.data()));
        for (jobject local : {static_cast<jobject>(array), static_cast<jobject>(string),
                              static_cast<jobject>(font), static_cast<jobject>(bitmap)})
            if (local)
                env->DeleteLocalRef(local);
        return values;
    }

    JNIEnv* env = nullptr;
    JniTextRenderer renderer;
};

TEST_F(JavaTextRenderer, GlyphImagesAndFontMetricsAreWhatJavaDrewAndMeasured) {
    const std::vector<int> java = javaMeasure("Wo w", 24);
    // Width and height plus the widths of four characters: 2 + 4 = 6.
    ASSERT_EQ(java.size(), 6u);
    ASSERT_GT(java[0], 0);
    ASSERT_GT(java[1], 0);

    ImageArray* frames = StringImageCache::shared()->addStringImage(U"Wo w", "", 24);
    ASSERT_EQ(frames->count(), 4u);
    const Image* image = frames->frameAt(0)->getImage();
    ASSERT_FALSE(image->isEmpty());
    EXPECT_EQ(image->getWidth(), java[0]);
    EXPECT_EQ(image->getHeight(), java[1]);
    EXPECT_GT(image->getFontAlign(), 0);
    EXPECT_LT(image->getFontAlign(), image->getHeight());
    // One image serves all four frames, each a cell of it. Frame 3, the second w, is checked
    // against java[5].
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(frames->frameAt(i)->getImage(), image);
        EXPECT_EQ(frames->frameAt(i)->getWidth(), java[2 + i]) << i;
        EXPECT_EQ(frames->frameAt(i)->getHeight(), java[1]) << i;
    }
    EXPECT_EQ(frames->frameAt(3)->validSubData()->code, 'w');

    // Ink in the glyphs' cells and none in the space's; white premultiplied, so every
    // channel of a pixel carries its alpha once the callback has turned it into RGBA.
    auto inked = [&](unsigned index) {
        const ImageSubData* glyph = frames->frameAt(index)->validSubData();
        int count = 0;
        // The rows run over the whole image because each frame was found above to be as high as
        // the image.
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = glyph->x; x < glyph->x + glyph->width; ++x) {
                // Rows follow each other without padding, four bytes a pixel. In an image 50 wide,
                // pixel (3, 2) starts at byte (2 * 50 + 3) * 4 = 412.
                const uint8_t* p = image->getData() + (y * image->getWidth() + x) * 4;
                EXPECT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3]) << x << "," << y;
                count += p[3] > 0;
            }
        return count;
    };
    // Only lower bounds, since the exact count depends on the font that Java picks.
    EXPECT_GT(inked(0), 20);
    EXPECT_GT(inked(1), 10);
    EXPECT_EQ(inked(2), 0);

    // The rendering fed the font cache; unseen characters are measured by Java.
    FontEntry* entry = FontCache::sharedCache()->getFontEntry("", 24);
    EXPECT_EQ(entry->getWidth('W'), java[2]);
    EXPECT_EQ(entry->getHeight(), java[1]);
    const std::vector<int> javaXyz = javaMeasure("xyz", 24);
    // The -1 makes an entry that measureText never wrote show up in the comparison below.
    int widths[3] = {-1, -1, -1};
    const Size size = FontCache::sharedCache()->measureText(U"xyz", "", 24, widths);
    EXPECT_EQ(size.width, javaXyz[0]);
    // Skipping the two leading totals leaves the widths of x, y and z. The vectors' lengths are
    // compared as well, so javaXyz must hold exactly five values.
    EXPECT_EQ(std::vector<int>(widths, widths + 3),
              std::vector<int>(javaXyz.begin() + 2, javaXyz.end()));
}

TEST_F(JavaTextRenderer, TheCallbackTurnsTheJavaPixelsIntoRGBA) {
    // Two pixels as Java packs them (G, B, A, R): (10, 20, 30, 200) and opaque black.
    setAnswer(env, 2, 1, std::vector<jbyte>{20, 30, -56, 10, 0, 0, -1, 0}, 1, {'p', 'q'}, {1, 1});
    Image image;
    ASSERT_TRUE(image.initWithStringDetail("pq", "", 20));
    const std::vector<uint8_t> rgba(image.getData(), image.getData() + image.getDataLen());
    // The first pixel's bytes are 20, 30, -56, 10. Byte 3 moves to the front and the others shift
    // up by one: 10, 20, 30, then -56, which is 200 once read as unsigned.
    EXPECT_EQ(rgba, (std::vector<uint8_t>{10, 20, 30, 200, 0, 0, 0, 255}));
    ASSERT_EQ(image.getSubDataCount(), 2);
    EXPECT_EQ(image.getSubData()[1].code, 'q');
    // A glyph starts where the widths before it end: p is 1 wide, so q begins at x = 1.
    EXPECT_EQ(image.getSubData()[1].x, 1);
    EXPECT_EQ(image.getFontAlign(), 1);

    // The set answer was used once: the next run is drawn.
    ASSERT_TRUE(image.initWithStringDetail("pq", "", 20));
    // Two letters drawn at size 20 are wider than the 2 pixels of the set answer, so the width
    // tells which of the two arrived. The same Image object takes the new content.
    EXPECT_GT(image.getWidth(), 2);
}

TEST_F(JavaTextRenderer, CallbackArgumentsThatDoNotHoldTogetherAreRefused) {
    struct Case {
        const char* what;
        int width, height;
        std::optional<std::vector<jbyte>> pixels;
        std::vector<jint> codes, widths;
        const char* logged;
    };
    // Exactly 2 * 1 * 4 bytes, so the cases using it are not refused for a short array. The
    // negative glyph width is paired with 3: 3 + -1 = 2 equals the image width, so the sum of the
    // widths alone would not reveal it.
    const std::vector<jbyte> eight(8, 1);
    const Case cases[] = {
        {"pixels shorter than width * height * 4",
         2,
         1,
         std::vector<jbyte>(7, 1),
         {'a'},
         {2},
         "refused"},
        {"no pixel array", 2, 1, std::nullopt, {'a'}, {2}, "without its arrays"},
        {"more codes than widths", 2, 1, eight, {'a', 'b'}, {2}, "refused"},
        {"negative width", -2, 1, eight, {'a'}, {2}, "refused"},
        {"negative height", 2, -1, eight, {'a'}, {2}, "refused"},
        {"negative glyph width", 2, 1, eight, {'a', 'b'}, {3, -1}, "refused"},
    };
    for (const Case& c : cases) {
        setAnswer(env, c.width, c.height, c.pixels, 0, c.codes, c.widths);
        // Made anew for each case, so that the expected count of one belongs to that case alone.
        LogRecorder log;
        Image image;
        EXPECT_FALSE(image.initWithStringDetail("ab", "", 20)) << c.what;
        EXPECT_TRUE(image.isEmpty()) << c.what;
        EXPECT_EQ(image.getSubDataCount(), 0) << c.what;
        EXPECT_EQ(log.count(c.logged), 1u) << c.what;
    }

    // An answer that nothing waits for is refused as well.
    jclass bitmap = env->FindClass(JniTextRenderer::kBitmapClass);
    // Called straight from here, without createTextBitmap, so no image is waiting for the answer.
    // The arguments agree with each other (8 bytes for 2 by 1, one code, one width of 2), which
    // leaves the missing receiver as the reason for refusal.
    jmethodID callback = env->GetStaticMethodID(bitmap, "nativeInitBitmapDC2", kCallbackSignature);
    jbyteArray pixels = env->NewByteArray(8);
    jintArray codes = javaInts(env, {'a'});
    jintArray widths = javaInts(env, {2});
    LogRecorder log;
    env->CallStaticVoidMethod(bitmap, callback, 2, 1, pixels, 0, codes, widths);
    // Refusal is a log line and not a Java exception.
    EXPECT_EQ(jvm::takeException(env), "");
    EXPECT_EQ(log.count("no bitmap waiting"), 1u);
    for (jobject local : {static_cast<jobject>(pixels), static_cast<jobject>(codes),
                          static_cast<jobject>(widths), static_cast<jobject>(bitmap)})
        env->DeleteLocalRef(local);
}

TEST_F(JavaTextRenderer, MissingMethodsAndJavaExceptionsGiveEmptyAnswers) {
    struct Case {
        const char* what;
        const char* className;
        int size;
        const char* logged;
    };
    // The first two cases fail while the class or method is looked up. The last finds both, and
    // the size of 0 makes the Java code throw.
    const Case cases[] = {
        {"no such class", "net/harrowfen/stage/NoSuchBitmap", 20, "error to get methodInfo"},
        {"a class without the methods", "net/harrowfen/stage/StageHelper", 20,
         "error to get methodInfo"},
        {"Java throws", JniTextRenderer::kBitmapClass, 0, "threw"},
    };
    for (const Case& c : cases) {
        JniTextRenderer other(c.className);
        // Image draws through the shared renderer, so it has to be replaced for
        // initWithStringDetail to reach this one; measureText below is called on it directly.
        TextRenderer::setShared(&other);
        LogRecorder log;
        Image image;
        EXPECT_FALSE(image.initWithStringDetail("ab", "", c.size)) << c.what;
        EXPECT_TRUE(image.isEmpty()) << c.what;
        EXPECT_TRUE(other.measureText("ab", "", c.size).empty()) << c.what;
        // One line from the drawing and one from the measuring.
        EXPECT_EQ(log.count(c.logged), 2u) << c.what;
        // A failed lookup also leaves a Java exception pending, and few JNI calls are allowed
        // until it is cleared. The renderer has to clear it before it returns.
        EXPECT_FALSE(env->ExceptionCheck()) << c.what << ": " << jvm::takeException(env);
    }
    // The last renderer made in the loop is already destroyed, so the shared pointer must go back
    // to the fixture's own.
    TextRenderer::setShared(&renderer);
}
