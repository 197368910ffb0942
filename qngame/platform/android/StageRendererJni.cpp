// Native methods of the engine's Java renderer, net.harrowfen.stage.StageRenderer:
//   private native boolean nativeSetPaths(String packagePath, String storageRoot);
//   private native void nativeInit(int width, int height);
//   private native void nativeOnSurfaceChanged(int width, int height);
//   private native void nativeRender();
//   private native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);
//   private native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
//   private native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);
//   private native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
//   private native boolean nativeKeyDown(int keyCode);
//   private native void nativeInsertText(String text);
//   private native void nativeDeleteBackward();
//   private native void nativeInputReturn();
//   private native void nativeMarkText(String text);
//   private native String nativeGetContentText();
//   private native void nativeOnPause();
//   private native void nativeOnResume();
// They run on the GL thread; each is one call of the application entries.
#include "AppEntries.h"
#include "JniText.h"
#include "stage/platform/Log.h"

#include <algorithm>
#include <jni.h>
#include <vector>

namespace {

// The pointers of one touch event, copied out of the Java arrays. Arrays of different
// lengths deliver the pointers all three describe.
struct Touches {
    std::vector<jint> ids;
    std::vector<jfloat> xs;
    std::vector<jfloat> ys;

    Touches(JNIEnv* env, jintArray idArray, jfloatArray xArray, jfloatArray yArray) {
        if (!idArray || !xArray || !yArray) {
            stage::logPrint(stage::LOG_ERROR, "JNI_MAIN", "touch event without its arrays");
            return;
        }
        jsize count = env->GetArrayLength(idArray);
        const jsize xCount = env->GetArrayLength(xArray);
        const jsize yCount = env->GetArrayLength(yArray);
        if (xCount != count || yCount != count) {
            stage::logPrint(stage::LOG_ERROR, "JNI_MAIN",
                            "touch arrays of %d ids, %d x and %d y values", count, xCount, yCount);
            count = std::min(count, std::min(xCount, yCount));
        }
        ids.resize(static_cast<size_t>(count));
        xs.resize(ids.size());
        ys.resize(ids.size());
        env->GetIntArrayRegion(idArray, 0, count, ids.data());
        env->GetFloatArrayRegion(xArray, 0, count, xs.data());
        env->GetFloatArrayRegion(yArray, 0, count, ys.data());
    }

    template <typename Entry> void deliver(Entry entry) const {
        if (!ids.empty())
            entry(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
};

} // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_net_harrowfen_stage_StageRenderer_nativeSetPaths(
    JNIEnv* env, jobject, jstring packagePath, jstring storageRoot) {
    return appSetPaths(utf8FromJava(env, packagePath), utf8FromJava(env, storageRoot)) ? JNI_TRUE
                                                                                       : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeInit(JNIEnv*, jobject,
                                                                         jint width, jint height) {
    appRendererInit(width, height);
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeOnSurfaceChanged(JNIEnv*,
                                                                                     jobject,
                                                                                     jint width,
                                                                                     jint height) {
    appSurfaceChanged(width, height);
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeRender(JNIEnv*, jobject) {
    appDrawFrame();
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeTouchesBegin(
    JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys) {
    Touches(env, ids, xs, ys).deliver(appTouchesBegin);
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeTouchesMove(
    JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys) {
    Touches(env, ids, xs, ys).deliver(appTouchesMove);
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeTouchesEnd(JNIEnv* env, jobject,
                                                                               jintArray ids,
                                                                               jfloatArray xs,
                                                                               jfloatArray ys) {
    Touches(env, ids, xs, ys).deliver(appTouchesEnd);
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeTouchesCancel(
    JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys) {
    Touches(env, ids, xs, ys).deliver(appTouchesCancel);
}

JNIEXPORT jboolean JNICALL Java_net_harrowfen_stage_StageRenderer_nativeKeyDown(JNIEnv*, jobject,
                                                                                jint keyCode) {
    return appKeyDown(keyCode) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeInsertText(JNIEnv* env, jobject,
                                                                               jstring text) {
    appInsertText(utf8FromJava(env, text));
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeDeleteBackward(JNIEnv*,
                                                                                   jobject) {
    appDeleteBackward();
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeInputReturn(JNIEnv*, jobject) {
    appInputReturn();
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeMarkText(JNIEnv* env, jobject,
                                                                             jstring text) {
    appMarkText(utf8FromJava(env, text));
}

JNIEXPORT jstring JNICALL Java_net_harrowfen_stage_StageRenderer_nativeGetContentText(JNIEnv* env,
                                                                                      jobject) {
    return javaFromUtf8(env, appContentText());
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeOnPause(JNIEnv*, jobject) {
    appEnginePause();
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeOnResume(JNIEnv*, jobject) {
    appEngineResume();
}

} // extern "C"
