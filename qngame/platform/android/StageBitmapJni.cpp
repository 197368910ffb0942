// Native method of the engine's Java bitmap class, net.harrowfen.stage.StageBitmap:
//   private static native void nativeInitBitmapDC2(int width, int height,
//       byte[] pixels, int fontAlign, int[] codes, int[] widths);
// createTextBitmap's answer to JniTextRenderer: the arrays are read out here, and the
// callback of every renderer (TextBitmapCallback.h) checks them and fills the bitmap
// that the call waits for.
#include "stage/platform/Log.h"
#include "stage/platform/TextBitmapCallback.h"

#include <jni.h>
#include <vector>

namespace {

std::vector<jint> ints(JNIEnv* env, jintArray array) {
    std::vector<jint> values(static_cast<size_t>(env->GetArrayLength(array)));
    if (!values.empty())
        env->GetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    return values;
}

} // namespace

extern "C" JNIEXPORT void JNICALL Java_net_harrowfen_stage_StageBitmap_nativeInitBitmapDC2(
    JNIEnv* env, jclass, jint width, jint height, jbyteArray pixels, jint fontAlign,
    jintArray codes, jintArray widths) {
    static_assert(sizeof(jint) == sizeof(int32_t), "a Java int is 32 bits");
    if (!pixels || !codes || !widths) {
        stage::logPrint(stage::LOG_ERROR, "StageBitmap", "text bitmap answer without its arrays");
        return;
    }
    const std::vector<jint> codeValues = ints(env, codes);
    const std::vector<jint> widthValues = ints(env, widths);
    jbyte* bytes = env->GetByteArrayElements(pixels, nullptr);
    if (!bytes) {
        env->ExceptionClear();
        stage::logPrint(stage::LOG_ERROR, "StageBitmap", "text bitmap pixels not readable");
    }
    stage::TextBitmapAnswer answer;
    answer.width = width;
    answer.height = height;
    answer.pixels = reinterpret_cast<const uint8_t*>(bytes);
    answer.pixelBytes = bytes ? static_cast<size_t>(env->GetArrayLength(pixels)) : 0;
    answer.fontAlignment = fontAlign;
    answer.codes = codeValues.data();
    answer.codeCount = codeValues.size();
    answer.widths = widthValues.data();
    answer.widthCount = widthValues.size();
    stage::initTextBitmap(answer);
    if (bytes)
        env->ReleaseByteArrayElements(pixels, bytes, JNI_ABORT);
}
