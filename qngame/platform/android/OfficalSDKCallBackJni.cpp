// Native methods of the Java part's callback class of the operator's account service,
// net.harrowfen.offical.QnGameOfficalSDKCallBack; they may be called on any Java thread.
#include "BridgeCallbacks.h"
#include "JniText.h"

#include <jni.h>

extern "C" {

// The Java runtime finds this function by its exported name, so the package, class and method
// spelled in it have to match the Java declaration letter for letter. The jclass parameter marks a
// static native method.
JNIEXPORT void JNICALL
Java_net_harrowfen_offical_QnGameOfficalSDKCallBack_QnGameOfficalSDKRegistCallBack(JNIEnv* env,
                                                                                   jclass,
                                                                                   jint code,
                                                                                   jstring text) {
    // The string is converted before the bridge is called because env and text are valid only on
    // this thread and during this call.
    bridgeOfficialRegistCallBack(code, utf8FromJava(env, text));
}

JNIEXPORT void JNICALL
Java_net_harrowfen_offical_QnGameOfficalSDKCallBack_QnGameOfficalSDKLoginCallBack(JNIEnv* env,
                                                                                  jclass, jint code,
                                                                                  jstring text1,
                                                                                  jstring text2) {
    // C++ leaves the order of the two conversions open, so neither may depend on the other having
    // run first.
    bridgeOfficialLoginCallBack(code, utf8FromJava(env, text1), utf8FromJava(env, text2));
}

JNIEXPORT void JNICALL
Java_net_harrowfen_offical_QnGameOfficalSDKCallBack_QnGameOfficalSDKPayCallBack(JNIEnv* env, jclass,
                                                                                jint code,
                                                                                jstring text,
                                                                                jint value) {
    // Only the text changes form on the way; code and value reach the bridge as Java passed them.
    bridgeOfficialPayCallBack(code, utf8FromJava(env, text), value);
}

} // extern "C"
