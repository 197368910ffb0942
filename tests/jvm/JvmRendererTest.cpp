// The shipped libqngame.so in a real Java VM: Java loads it and calls the renderer's
// native methods on a thread with a headless GL context, as a phone's GL view does.
#include "JniText.h"
#include "JvmHarness.h"
#include "stage/io/Image.h"
#include "stage/platform/linux/EglSurface.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const int kWidth = 800;
const int kHeight = 480;
const int kKeyBack = 4;
const int kKeyMenu = 82;
const int kKeyVolumeUp = 24;
// Logo and background colour of the main module's scene, as RGB.
const uint8_t kLogo[] = {0xc0, 0x60, 0x30};
const uint8_t kScene[] = {20, 200, 90};

// The signal's action is a one-shot handler with signal information inside the library.
bool crashHandlerOfTheLibrary(int signal) {
    struct sigaction action;
    if (sigaction(signal, nullptr, &action) != 0)
        return false;
    if ((action.sa_flags & (SA_SIGINFO | SA_RESETHAND)) != (SA_SIGINFO | SA_RESETHAND))
        return false;
    Dl_info info;
    std::error_code error;
    return dladdr(reinterpret_cast<void*>(action.sa_sigaction), &info) && info.dli_fname &&
           fs::equivalent(info.dli_fname, QN_QNGAME_LIBRARY, error);
}

class Package {
public:
    Package() {
        std::string pattern = (fs::temp_directory_path() / "qn_jvm_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_root = pattern;
        fs::create_directories(storage());
    }
    ~Package() {
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    std::string assets() const { return m_root + "/package"; }
    std::string storage() const { return m_root + "/storage/"; }
    std::string seenFile() const { return storage() + "seen.txt"; }

    void write(const std::string& relative, const std::string& text) const {
        fs::path path = fs::path(assets()) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    bool writeLogo() const {
        fs::path path = fs::path(assets()) / "assets/resverify/logo.png";
        fs::create_directories(path.parent_path());
        std::vector<unsigned char> pixels(64 * 32 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = kLogo[0];
            pixels[i + 1] = kLogo[1];
            pixels[i + 2] = kLogo[2];
            pixels[i + 3] = 0xff;
        }
        return stage::Image::writePNG(path.string(), pixels.data(), 64, 32, true);
    }
    // What the main module's handlers wrote, a line an event.
    std::string seen() const {
        std::ifstream in(seenFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string m_root;
};

// Handlers for touches (a layer of the main module's scene), keys (the main layer) and
// the input field (an edit label, edited after a tap at the top right) write what they
// receive to a file in the storage root.
std::string mainModule(const std::string& seenFile) {
    std::ostringstream lua;
    lua << "local seen = '" << seenFile << "'\n"
        << "local function note(text)\n"
           "    local file = io.open(seen, 'a')\n"
           "    file:write(text, '\\n')\n"
           "    file:close()\n"
           "end\n"
           "local director = Director:sharedDirector()\n"
           "local win = director:getWinSize()\n"
           "local scene = Scene:create()\n"
           "local layer = LayerColor:create(Color4B("
        << int(kScene[0]) << ", " << int(kScene[1]) << ", " << int(kScene[2])
        << ", 255), win.width, win.height)\n"
           "scene:addChild(layer)\n"
           "local field = QnEditLabel:create('', 'Sans', 20)\n"
           "scene:addChild(field)\n"
           "field:registerScriptHandler(function(event, text)\n"
           "    note('edit ' .. event .. ' ' .. field:getString() .. (text and (' ' .. text) or "
           "''))\n"
           "end)\n"
           // White text, drawn by the Java bitmap class the library installed at load.
           "local label = LabelTTF:create('Java', '', 40)\n"
           "label:setAnchorPoint(Point(0, 0))\n"
           "label:setPosition(Point(10, 10))\n"
           "scene:addChild(label)\n"
           "layer:registerScriptTouchHandler(function(event, x, y)\n"
           "    note(string.format('touch %d %d %d', event, x, y))\n"
           "    if event == 2 and x > 700 and y > 400 then field:attachWithIME() end\n"
           "    return true\n"
           "end, false, 0, true)\n"
           "layer:setTouchEnabled(true)\n"
           "QnGetMainBoard():registerScriptHandler(function(event) note('key ' .. event) end)\n"
           "director:replaceScene(scene)\n"
           "note('json ' .. cjson.encode({1, 2}))\n"
           "note('main')\n";
    return lua.str();
}

::testing::AssertionResult centreIs(const stage::EglSurface& surface, const uint8_t rgb[3]) {
    std::vector<uint8_t> rgba;
    if (!surface.readPixels(rgba))
        return ::testing::AssertionFailure() << "no pixels";
    const size_t centre = (static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4;
    for (int i = 0; i < 3; ++i)
        if (std::abs(rgba[centre + i] - rgb[i]) > 2)
            return ::testing::AssertionFailure()
                   << "channel " << i << " is " << int(rgba[centre + i]) << ", not " << int(rgb[i]);
    return ::testing::AssertionSuccess();
}

// Pixels far brighter in red than the scene's background: the label's white text.
int textPixels(const stage::EglSurface& surface) {
    std::vector<uint8_t> rgba;
    if (!surface.readPixels(rgba))
        return 0;
    int count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        count += rgba[i] > 200;
    return count;
}

// The libraries mapped into this process, from /proc/self/maps.
std::string mappedFiles() {
    std::ifstream in("/proc/self/maps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class JvmRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(package.writeLogo());
        // No update server here: the resource check is skipped (development mode).
        package.write("assets/resverify/string_in_res_verify.lua",
                      "QN_STAGE_FRAMES_PER_SECOND = 30\nQN_RES_VERIFY_SKIP = true\n");
        package.write("assets/lua/QnMain.lua", mainModule(package.seenFile()));
        ASSERT_TRUE(surface.init(kWidth, kHeight)) << surface.lastError();
        ASSERT_TRUE(renderer.create(QN_QNGAME_LIBRARY)) << renderer.error();
    }

    void draw(int frames) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(renderer.onDrawFrame()) << renderer.error();
            surface.swapBuffers();
        }
    }

    // The logos run on the real clock (2 s, then a 1 s fade): frames are drawn at about
    // the application's pace until the main module has run, with a guard on the count.
    void drawUntilTheMainModuleRan() {
        for (int frame = 0; frame < 3000 && package.seen().find("main") == std::string::npos;
             ++frame) {
            draw(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_NE(package.seen().find("main"), std::string::npos);
    }

    Package package;
    stage::EglSurface surface;
    JavaRenderer renderer;
};

// One road, since the library, like a phone's, lives as long as the process.
TEST_F(JvmRenderer, DrawsTakesInputPausesAndResumesFromJava) {
    ASSERT_TRUE(renderer.setPaths(package.assets(), package.storage())) << renderer.error();
    ASSERT_TRUE(renderer.onSurfaceCreated(kWidth, kHeight)) << renderer.error();
    EXPECT_TRUE(crashHandlerOfTheLibrary(SIGSEGV)) << "native init installs the crash log";
    {
        JNIEnv* env = jvm::env();
        jstring calls = jvm::takeRecordedCalls(env);
        ASSERT_NE(calls, nullptr) << jvm::takeException(env);
        EXPECT_NE(utf8FromJava(env, calls).find("onEvent startGame {userName=userName}\n"),
                  std::string::npos)
            << "the launch event reaches the analytics SDK's Java class";
        env->DeleteLocalRef(calls);
    }
    ASSERT_TRUE(renderer.onSurfaceChanged(kWidth, kHeight)) << renderer.error();
    draw(3);
    EXPECT_TRUE(centreIs(surface, kLogo)) << "the logo is drawn";

    drawUntilTheMainModuleRan();
    draw(1);
    EXPECT_TRUE(centreIs(surface, kScene));
    EXPECT_GT(textPixels(surface), 100) << "the label's text is drawn";
    EXPECT_NE(package.seen().find("json [1,2]"), std::string::npos);
    EXPECT_EQ(mappedFiles().find("liblua5.1.so"), std::string::npos)
        << "LuaJIT is the only Lua in the process";

    // Two fingers down at once, one moves, both go up; y is downwards on the screen and
    // upwards in the scene.
    ASSERT_TRUE(renderer.touchesBegin({{0, 200, 100}, {1, 600, 400}})) << renderer.error();
    ASSERT_TRUE(renderer.touchesMove({{1, 610, 390}})) << renderer.error();
    ASSERT_TRUE(renderer.touchesEnd({{0, 200, 100}, {1, 610, 390}})) << renderer.error();
    EXPECT_TRUE(renderer.keyDown(kKeyBack));
    EXPECT_TRUE(renderer.keyDown(kKeyMenu));
    EXPECT_FALSE(renderer.keyDown(kKeyVolumeUp)) << "the platform's key is not taken";
    const std::string seen = package.seen();
    for (const char* line : {"touch 0 200 380", "touch 0 600 80", "touch 1 610 90",
                             "touch 2 200 380", "touch 2 610 90", "key 3", "key 4"})
        EXPECT_NE(seen.find(line), std::string::npos) << line << " in\n" << seen;

    // No field is being edited: text input is dropped and the field's text is empty.
    ASSERT_TRUE(renderer.insertText(u"a\U0001F600")) << renderer.error();
    ASSERT_TRUE(renderer.deleteBackward()) << renderer.error();
    EXPECT_EQ(renderer.contentText(), u"");
    EXPECT_TRUE(renderer.error().empty()) << renderer.error();

    // A tap on the input field starts editing it: the keyboard's input reaches the field's
    // script handler, which sees the field's text after each change.
    ASSERT_TRUE(renderer.touchesBegin({{0, 760, 20}})) << renderer.error();
    ASSERT_TRUE(renderer.touchesEnd({{0, 760, 20}})) << renderer.error();
    ASSERT_TRUE(renderer.insertText(u"h\u00e9")) << renderer.error();
    ASSERT_TRUE(renderer.markText(u"\U0001F600")) << renderer.error();
    ASSERT_TRUE(renderer.inputReturn()) << renderer.error();
    ASSERT_TRUE(renderer.deleteBackward()) << renderer.error();
    EXPECT_EQ(renderer.contentText(), u"h\u00e9");
    const std::string edits = package.seen();
    const size_t tap = edits.find("touch 2 760 460\n");
    ASSERT_NE(tap, std::string::npos) << edits;
    EXPECT_EQ(edits.substr(tap + 16), "edit 2 h\xC3\xA9\n"
                                      "edit 5 h\xC3\xA9 \xF0\x9F\x98\x80\n"
                                      "edit 4 h\xC3\xA9\xF0\x9F\x98\x80\n"
                                      "edit 3 h\xC3\xA9\n");

    // A pause that keeps the GL context, then one that loses it (native init again).
    ASSERT_TRUE(renderer.onPause()) << renderer.error();
    ASSERT_TRUE(renderer.onResume()) << renderer.error();
    draw(3);
    EXPECT_TRUE(centreIs(surface, kScene));
    ASSERT_TRUE(renderer.onPause()) << renderer.error();
    ASSERT_TRUE(surface.recreateContext()) << surface.lastError();
    ASSERT_TRUE(renderer.onSurfaceCreated(kWidth, kHeight)) << renderer.error();
    ASSERT_TRUE(renderer.onResume()) << renderer.error();
    draw(3);
    EXPECT_TRUE(centreIs(surface, kScene)) << "drawn again in the new context";
}

// What the VM looks up is there; nothing of the code behind it is visible.
TEST(SharedLibrary, ExportsTheJniEntriesAndHidesTheCodeBehindThem) {
    void* library = dlopen(QN_QNGAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name :
         {"JNI_OnLoad", "Java_net_harrowfen_stage_StageRenderer_nativeInit",
          "Java_net_harrowfen_stage_StageRenderer_nativeRender",
          "Java_net_harrowfen_stage_StageRenderer_nativeKeyDown",
          "Java_net_harrowfen_stage_StageBitmap_nativeInitBitmapDC2",
          "Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKLoginCallBack",
          "Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKPayCallBack",
          "Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKorderVIPCallBack",
          "Java_net_harrowfen_offical_QnGameOfficalSDKCallBack_QnGameOfficalSDKRegistCallBack",
          "Java_net_harrowfen_offical_QnGameOfficalSDKCallBack_QnGameOfficalSDKLoginCallBack",
          "Java_net_harrowfen_offical_QnGameOfficalSDKCallBack_QnGameOfficalSDKPayCallBack"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    for (const char* name : {"_Z15appRendererInitii", "_ZN5stage8Director14sharedDirectorEv",
                             "_Z12utf8FromJavaB5cxx11P7JNIEnv_P8_jstring"})
        EXPECT_EQ(dlsym(library, name), nullptr) << name;
    dlclose(library);
}
