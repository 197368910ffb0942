/*
 * Passes login, payment, float button and account operations to the static Java methods of the
 * platform SDK. Methods without arguments, with one text or with an int result go through the
 * three helpers; the others build their own JavaStaticCall. Login, pay and VIP order store a
 * script handler before they call Java, and the bridgeThird callbacks post the answers to those
 * slots. The two platform queries answer at once and need no handler.
 */
#include "bridges/QnGameThirdSDK.h"

#include "bridges/BridgeHandlers.h"
#include "bridges/BridgeLog.h"
#include "bridges/JavaStaticCall.h"
#include "stage/platform/Log.h"

namespace QnGameThirdSDKName {
namespace {
const char* const kClass = "net/harrowfen/third/QnGameThirdSDK";
const char* const kTag = "QnGameThirdSDK";

// The call object is tested before use: it is false when the class or method was not found, and
// the operation then ends quietly.
void callVoid(const char* method) {
    JavaStaticCall call(kClass, method, "()V");
    if (call)
        call.callVoid();
}

void callWithText(const char* method, const char* text) {
    JavaStaticCall call(kClass, method, "(Ljava/lang/String;)V");
    if (call)
        call.callVoid(call.text(text));
}
// The method's answer, or the given value when the lookup fails.
int callInt(const char* method, int withoutJava) {
    JavaStaticCall call(kClass, method, "()I");
    // The fallback belongs to the caller because the queries differ in it: 1 for the platform, 0
    // for its type. An answer from Java is returned unchanged, so a caller cannot tell a real 1 or
    // 0 from the fallback.
    return call ? call.callInt() : withoutJava;
}
} // namespace

int QnGameThirdSDK::QnGameGetThirdPlat() {
    logBridgeOperation(kTag, "getThirdPlat");
    const int plat = callInt("QnGameGetThirdPlat", 1);
    stage::logPrint(stage::LOG_DEBUG, kTag, "****** QnGameGetThirdPlat plat == %d", plat);
    return plat;
}

int QnGameThirdSDK::QnGameGetThirdPlatType() {
    logBridgeOperation(kTag, "getThirdPlatType");
    const int type = callInt("QnGameGetThirdPlatType", 0);
    stage::logPrint(stage::LOG_DEBUG, kTag, "****** QnGameGetThirdPlat platType == %d", type);
    return type;
}

void QnGameThirdSDK::QnGameThirdSDKLogin(int handler) {
    logBridgeOperation(kTag, "login");
    // Stored ahead of the Java call, since the answer may come before that call returns.
    BridgeHandlers::store(&BridgeHandlers::thirdLogin, handler);
    callVoid("QnGameThirdSDKLogin");
}

void QnGameThirdSDK::QnGameThirdSDKShowFloatButton(float x, float y) {
    logBridgeOperation(kTag, "showFloatButton");
    // FF stands for two Java floats; x and y are passed on without any conversion of units or
    // origin.
    JavaStaticCall call(kClass, "QnGameThirdSDKShowFloatButton", "(FF)V");
    if (call)
        call.callVoid(static_cast<jfloat>(x), static_cast<jfloat>(y));
}

void QnGameThirdSDK::QnGameThirdSDKDestroyFloatButton() {
    logBridgeOperation(kTag, "destroyFloatButton");
    callVoid("QnGameThirdSDKDestroyFloatButton");
}

void QnGameThirdSDK::QnGameThirdSDKSubmitExtendData(const char* text) {
    logBridgeOperation(kTag, "submitExtendData");
    callWithText("QnGameThirdSDKSubmitExtendData", text);
}

// Stores no handler. The switch user callback is posted under the fixed name ThirdSDKSwitchUser
// and not through a slot.
void QnGameThirdSDK::QnGameThirdSDKSwitchLogin() {
    logBridgeOperation(kTag, "switchLogin");
    callVoid("QnGameThirdSDKSwitchLogin");
}

void QnGameThirdSDK::QnGameThirdSDKPay(int a, float amount, int b, const char* text1,
                                       const char* text2, const char* text3, const char* text4,
                                       int handler) {
    logBridgeOperation(kTag, "pay");
    // The handler for this slot gets the number 2 before the code when bridgeThirdPayCallBack
    // posts the answer, unlike the login and VIP handlers, whose first value is the code.
    BridgeHandlers::store(&BridgeHandlers::thirdPay, handler);
    // The signature reads int, float, int and four texts, seven parameters in all. The adjacent
    // literals join into one string, so a change to the parameters must keep the joined text, the
    // argument list below and the Java method in step.
    JavaStaticCall call(kClass, "QnGameThirdSDKPay",
                        "(IFILjava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                        "Ljava/lang/String;)V");
    if (call)
        call.callVoid(static_cast<jint>(a), static_cast<jfloat>(amount), static_cast<jint>(b),
                      call.text(text1), call.text(text2), call.text(text3), call.text(text4));
}

void QnGameThirdSDK::QnGameThirdSDKUID(const char* text) {
    logBridgeOperation(kTag, "uid");
    callWithText("QnGameThirdSDKUID", text);
}

void QnGameThirdSDK::QnGameThirdSDKorderVIP(int handler) {
    logBridgeOperation(kTag, "orderVIP");
    BridgeHandlers::store(&BridgeHandlers::thirdOrderVip, handler);
    callVoid("QnGameThirdSDKorderVIP");
}

} // namespace QnGameThirdSDKName
