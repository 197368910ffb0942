// Native methods of the Java part's callback class of the QPlus chat,
// net.harrowfen.third.QPlus.QnGameThirdQPlusCallBack; they may be called on any Java thread.
#include "BridgeCallbacks.h"
#include "JniText.h"

#include <jni.h>

namespace {
// Common path of the single and room callbacks, which differ only in the room flag; the numbers
// pass through unchanged.
void chatMessage(bool room, JNIEnv* env, jint a, jlong b, jint c, jstring t1, jstring t2,
                 jstring t3, jstring t4) {
    // The position in the array is the only thing that tells the texts apart: t1 lands at index 0
    // and t4 at index 3.
    const std::string texts[4] = {utf8FromJava(env, t1), utf8FromJava(env, t2),
                                  utf8FromJava(env, t3), utf8FromJava(env, t4)};
    // The array dies when this function returns, so the bridge has to copy any text it keeps for
    // longer.
    bridgeChatMessageCallBack(room, a, b, c, texts);
}
} // namespace

extern "C" {

JNIEXPORT void JNICALL
Java_net_harrowfen_third_QPlus_QnGameThirdQPlusCallBack_loginCallback(JNIEnv*, jclass, jint code) {
    // No string arrives here, so env stays unused.
    bridgeChatLoginCallBack(code);
}

JNIEXPORT void JNICALL Java_net_harrowfen_third_QPlus_QnGameThirdQPlusCallBack_singleChatCallback(
    JNIEnv* env, jclass, jint a, jlong b, jint c, jstring t1, jstring t2, jstring t3, jstring t4) {
    chatMessage(false, env, a, b, c, t1, t2, t3, t4);
}

JNIEXPORT void JNICALL Java_net_harrowfen_third_QPlus_QnGameThirdQPlusCallBack_roomChatCallback(
    JNIEnv* env, jclass, jint a, jlong b, jint c, jstring t1, jstring t2, jstring t3, jstring t4) {
    chatMessage(true, env, a, b, c, t1, t2, t3, t4);
}

JNIEXPORT void JNICALL Java_net_harrowfen_third_QPlus_QnGameThirdQPlusCallBack_onProgressUpdate(
    JNIEnv* env, jclass, jstring name, jfloat percent) {
    // The percentage is forwarded as received, with no scaling or clamping here.
    bridgeChatProgressCallBack(utf8FromJava(env, name), percent);
}

} // extern "C"
