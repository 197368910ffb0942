/*
 * Passes registration, login and payment requests of the account service to static Java methods.
 * The three operations log themselves, store the script handler in a BridgeHandlers slot of their
 * own and then call Java. The answers return through the bridgeOfficial callbacks, which post to
 * the same slots.
 */
#include "bridges/QnGameOfficalSDK.h"

#include "bridges/BridgeHandlers.h"
#include "bridges/BridgeLog.h"
#include "bridges/JavaStaticCall.h"

namespace QnGameOfficalSDKName {
namespace {
const char* const kClass = "net/harrowfen/offical/QnGameOfficalSDK";
const char* const kTag = "QnGameOfficalSDK";

void callTwoTexts(const char* method, const char* text1, const char* text2) {
    JavaStaticCall call(kClass, method, "(Ljava/lang/String;Ljava/lang/String;)V");
    if (call)
        call.callVoid(call.text(text1), call.text(text2));
}
} // namespace

void QnGameOfficalSDK::QnGameOfficalSDKRegist(const char* text1, const char* text2, int handler) {
    logBridgeOperation(kTag, "regist");
    // The handler is stored before the Java call, so that an answer arriving while that call still
    // runs finds it.
    BridgeHandlers::store(&BridgeHandlers::officialRegistration, handler);
    callTwoTexts("QnGameOfficalSDKRegist", text1, text2);
}

void QnGameOfficalSDK::QnGameOfficalSDKLogin(const char* text1, const char* text2, int handler) {
    logBridgeOperation(kTag, "login");
    BridgeHandlers::store(&BridgeHandlers::officialLogin, handler);
    callTwoTexts("QnGameOfficalSDKLogin", text1, text2);
}

void QnGameOfficalSDK::QnGameOfficalSDKPay(int a, int b, const char* text, int handler) {
    logBridgeOperation(kTag, "pay");
    BridgeHandlers::store(&BridgeHandlers::officialPay, handler);
    // Two ints and a text do not fit callTwoTexts; the arguments must follow the order and types
    // of this signature.
    JavaStaticCall call(kClass, "QnGameOfficalSDKPay", "(IILjava/lang/String;)V");
    if (call)
        call.callVoid(static_cast<jint>(a), static_cast<jint>(b), call.text(text));
}

} // namespace QnGameOfficalSDKName
