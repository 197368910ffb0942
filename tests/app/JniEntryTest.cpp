// The JNI functions the Java part calls are thin wrappers over the application entries.
#include "AppEntries.h"
#include "AppTestSupport.h"
#include "GameApplication.h"
#include "devtools/QnRestrict.h"
#include "stage/director/Director.h"
#include "stage/director/NotificationCenter.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/JniSupport.h"

#include <gtest/gtest.h>

extern "C" {
// Declared by hand because Java finds these functions by their exported names; a renamed package,
// class or method needs the same change here.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeInit(JNIEnv*, jobject, jint,
                                                                         jint);
JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeOnPause(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeOnResume(JNIEnv*, jobject);
}

using namespace stage;

TEST(JniEntries, LoadKeepsTheVmAndAnswersVersion14) {
    // The address is invented, so it may be stored and compared but not dereferenced.
    JavaVM* vm = reinterpret_cast<JavaVM*>(0x1234);
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(getJavaVM(), vm);
    setJavaVM(nullptr); // no call may reach the made-up VM
}

TEST(JniEntries, RendererEntriesDriveTheApplication) {
    AppRun app; // the package and storage; the surface is made here, as the Java view does
    // The app is not started in this test, so the paths that the native init reads from must be
    // set by hand before it.
    FileUtils::sharedFileUtils()->setPackagePath(app.packagePath());
    FileUtils::sharedFileUtils()->setWritablePath(app.storagePath());
    EglSurface surface;
    // The first native init needs a current GL context, as on the device, where the view has made
    // one by then.
    ASSERT_TRUE(surface.init(320, 200));

    // The environment and object are null, so this test depends on the wrappers using neither.
    Java_net_harrowfen_stage_StageRenderer_nativeInit(nullptr, nullptr, 320, 200);
    Application* application = Application::sharedApplication();
    ASSERT_NE(dynamic_cast<GameApplication*>(application), nullptr);
    EXPECT_EQ(Director::sharedDirector()->getWinSize(), Size(320, 200));

    Java_net_harrowfen_stage_StageRenderer_nativeOnPause(nullptr, nullptr);
    EXPECT_FALSE(Director::sharedDirector()->isAnimating());
    // Replays a context lost during a pause: new context, native init, then resume. The init must
    // come before the resume so that drawing restarts with reloaded objects.
    ASSERT_TRUE(surface.recreateContext());
    Java_net_harrowfen_stage_StageRenderer_nativeInit(nullptr, nullptr, 320, 200);
    Java_net_harrowfen_stage_StageRenderer_nativeOnResume(nullptr, nullptr);
    // The second init must find the existing application rather than create another.
    EXPECT_EQ(Application::sharedApplication(), application);
    EXPECT_TRUE(Director::sharedDirector()->isAnimating());
    EXPECT_TRUE(Director::sharedDirector()->isForeground());
    // Runs while the surface still exists, as that is destroyed only at the end of the test.
    appShutdown();
    EXPECT_FALSE(QnRestrict::sharedRestrict()->hasListener("limit"))
        << "the console must not keep the observer of a destroyed application";
}
