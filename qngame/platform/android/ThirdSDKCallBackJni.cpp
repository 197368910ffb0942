// Native methods of the Java part's callback class of the distribution platform SDK,
// net.harrowfen.third.QnGameThirdSDKCallBack; they may be called on any Java thread.
#include "BridgeCallbacks.h"
#include "JniText.h"

#include <jni.h>

extern "C" {

// The exported name does not encode the parameter types, so a changed Java signature would still
// link while the arguments were misread. Both declarations have to change together.
JNIEXPORT void JNICALL Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKLoginCallBack(
    JNIEnv* env, jclass, jint code, jstring text, jint value) {
    bridgeThirdLoginCallBack(code, utf8FromJava(env, text), value);
}

JNIEXPORT void JNICALL Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKPayCallBack(
    JNIEnv* env, jclass, jint code, jstring text, jfloat amount, jint value, jstring text2) {
    // The bridge takes its arguments in the Java order, with the second text last, after both
    // numbers.
    bridgeThirdPayCallBack(code, utf8FromJava(env, text), amount, value, utf8FromJava(env, text2));
}

JNIEXPORT void JNICALL
Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKorderVIPCallBack(JNIEnv* env, jclass,
                                                                               jint code,
                                                                               jstring text,
                                                                               jint value) {
    // Takes the same three kinds of argument as the login callback, so only the bridge function
    // called here keeps the two results apart.
    bridgeThirdOrderVipCallBack(code, utf8FromJava(env, text), value);
}

JNIEXPORT void JNICALL
Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKSwitchUser(JNIEnv*, jclass) {
    // A bare signal: it carries no code or text.
    bridgeThirdSwitchUser();
}

} // extern "C"
