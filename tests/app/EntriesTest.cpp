// The application entries that the JNI functions and the host share: the resume paths,
// surface size changes, keys and text input.
#include "AppEntries.h"
#include "AppTestSupport.h"
#include "stage/director/Director.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/ShaderCache.h"
#include "stage/input/IMEDelegate.h"
#include "stage/input/IMEDispatcher.h"
#include "stage/scene/Scene.h"

#include <gtest/gtest.h>

using namespace stage;

namespace {

// Asks for a uniform location on every draw: a path that only runs in the foreground.
class UniformProbe : public Node {
public:
    // Counts a draw only when the program is found and its uniform has a location. A frame that
    // visits the node while shaders are missing therefore leaves the count short, and the exact
    // totals in the test show it.
    void draw() override {
        GLProgram* program =
            ShaderCache::sharedShaderCache()->programForKey(kShader_PositionTextureColor);
        if (program && program->getUniformLocation("CC_Texture0") >= 0)
            ++draws;
    }
    int draws = 0;
};

// A text field that keeps what it is typed.
class TextField : public IMEDelegate {
public:
    // Takes length bytes rather than a terminated string, so a multi-byte character is stored
    // whole.
    void insertText(const char* text, int length) override { content.append(text, length); }
    // Removes one byte, not one character. The empty check is needed because pop_back on an empty
    // string is undefined.
    void deleteBackward() override {
        if (!content.empty())
            content.pop_back();
    }
    std::string getContentText() override { return content; }
    std::string content;
};

} // namespace

TEST(Entries, ResumeWithAndWithoutContextLossDrawsForegroundOnlyPaths) {
    AppRun app;
    ASSERT_TRUE(app.start());
    app.runFrames(2);
    auto* probe = new UniformProbe();
    Director::sharedDirector()->getRunningScene()->addChild(probe);
    // From here on only the scene's reference keeps the probe alive, so the raw pointer is good
    // for as long as that scene holds it.
    probe->release();
    app.runFrames(2);
    // One draw a frame: the two frames run before the probe was added do not count.
    ASSERT_EQ(probe->draws, 2);

    // The context survives the pause: no native init, only the resume entry.
    appEnginePause();
    EXPECT_FALSE(Director::sharedDirector()->isForeground());
    appEngineResume();
    EXPECT_TRUE(Director::sharedDirector()->isForeground());
    // Three more frames on the surviving context bring the count from 2 to 5.
    app.runFrames(3);
    EXPECT_EQ(probe->draws, 5);

    // The context is lost while paused: native init runs again before the resume entry.
    appEnginePause();
    // The order matters: the new context must be current before the native init rebuilds GL
    // objects in it, and the resume comes last.
    ASSERT_TRUE(app.host().getSurface().recreateContext());
    appRendererInit(800, 480);
    appEngineResume();
    app.runFrames(3);
    // 5 + 3 = 8 holds only if the program can be found again in the new context, since the probe
    // looks it up afresh on each draw.
    EXPECT_EQ(probe->draws, 8);
    EXPECT_TRUE(Director::sharedDirector()->isForeground());
}

// The expected designScale is the smaller of width / 800 and height / 480. For 1280x720 these are
// 1.6 and 1.5, giving 1.5; for 400x480 they are 0.5 and 1, giving 0.5.
struct SurfaceCase {
    const char* name;
    int width, height;
    Size winSize;
    float designScale;
};

class SurfaceChange : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(SurfaceChange, TheViewAndTheDesignWindowFollow) {
    const SurfaceCase& c = GetParam();
    AppRun app;
    ASSERT_TRUE(app.start());
    appSurfaceChanged(c.width, c.height);
    Director* director = Director::sharedDirector();
    // An ignored size has to leave the 800x480 of the start in place, which is what the last two
    // cases expect here.
    EXPECT_EQ(director->getWinSize(), c.winSize);
    EXPECT_FLOAT_EQ(director->getAbstractScaleX(), c.designScale);
    EXPECT_EQ(director->getAbstractWindowSize(), Size(800, 480));
}

INSTANTIATE_TEST_SUITE_P(Entries, SurfaceChange,
                         ::testing::Values(SurfaceCase{"Same", 800, 480, Size(800, 480), 1},
                                           SurfaceCase{"Larger", 1280, 720, Size(1280, 720), 1.5f},
                                           SurfaceCase{"Narrow", 400, 480, Size(400, 480), 0.5f},
                                           // Nonsense sizes from the platform are ignored.
                                           SurfaceCase{"Zero", 0, 480, Size(800, 480), 1},
                                           SurfaceCase{"Negative", -5, -5, Size(800, 480), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Entries, KeysAnswerWhetherTheGameTookThem) {
    // Has to come before the AppRun, while no application has been started.
    EXPECT_FALSE(appKeyDown(kAppKeyBack)) << "no view yet";
    AppRun app;
    ASSERT_TRUE(app.start());
    app.runUntil(3.1); // the script start-up has made the main layer
    ASSERT_TRUE(AppRun::runScript("keys = {} "
                                  "QnGetMainBoard():registerScriptHandler(function(event) "
                                  "keys[#keys + 1] = event end)"));
    EXPECT_TRUE(appKeyDown(kAppKeyBack));
    EXPECT_TRUE(appKeyDown(kAppKeyMenu));
    EXPECT_FALSE(appKeyDown(24)) << "volume up is the platform's";
    // The script table is joined into one string global so that the test can read it: back arrives
    // as 3 and menu as 4, while the refused key adds nothing.
    AppRun::runScript("seen = table.concat(keys, ',')");
    EXPECT_EQ(AppRun::scriptGlobal("seen"), "3,4");
}

TEST(Entries, TextInputGoesToTheAttachedField) {
    appInsertText("lost");
    appDeleteBackward();
    EXPECT_EQ(appContentText(), "") << "without a field the input is dropped";

    TextField field;
    field.attachWithIME();
    appInsertText("ab");
    // One character of two bytes, which is why it takes two deletions below to get back to "ab".
    appInsertText("\xc3\xa7");
    appInsertText("");
    EXPECT_EQ(appContentText(), "ab\xc3\xa7");
    appDeleteBackward();
    appDeleteBackward();
    EXPECT_EQ(appContentText(), "ab");

    {
        TextField other;
        // Attaching a second field takes the input over from the first, whose content must stay at
        // "ab".
        other.attachWithIME();
        appInsertText("x");
        EXPECT_EQ(other.content, "x");
    }
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr)
        << "a destroyed field detaches itself";
    EXPECT_EQ(field.content, "ab");
    // The first field lost its attachment when the other one took over, so there is nothing left
    // to detach.
    EXPECT_FALSE(field.detachWithIME());
}
