// Native methods of the engine's Java renderer, net.harrowfen.stage.StageRenderer:
//   private native void nativeInit(int width, int height);
//   private native void nativeOnPause();
//   private native void nativeOnResume();
// They run on the GL thread and do what the desktop host does through AppEntries.
#include "AppEntries.h"

#include <jni.h>

extern "C" {

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeInit(JNIEnv* env,
                                                                         jobject object, jint width,
                                                                         jint height) {
    (void)env;
    (void)object;
    appRendererInit(width, height);
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeOnPause(JNIEnv* env,
                                                                            jobject object) {
    (void)env;
    (void)object;
    appEnginePause();
}

JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageRenderer_nativeOnResume(JNIEnv* env,
                                                                             jobject object) {
    (void)env;
    (void)object;
    appEngineResume();
}

} // extern "C"
