#pragma once
// The login and payment SDK of the distribution platform, reached through its Java
// class net/harrowfen/third/QnGameThirdSDK.
#include "stage/base/Ref.h"

namespace QnGameThirdSDKName {

class QnGameThirdSDK : public stage::Ref {
public:
    // The platform number; 1 without the Java part.
    static int QnGameGetThirdPlat();
    // The platform type; 0 without the Java part.
    static int QnGameGetThirdPlatType();
    static void QnGameThirdSDKLogin(int handler);
    static void QnGameThirdSDKShowFloatButton(float x, float y);
    static void QnGameThirdSDKDestroyFloatButton();
    static void QnGameThirdSDKSubmitExtendData(const char* text);
    static void QnGameThirdSDKSwitchLogin();
    // text4 may be null: Java then gets null.
    static void QnGameThirdSDKPay(int a, float amount, int b, const char* text1, const char* text2,
                                  const char* text3, const char* text4, int handler);
    static void QnGameThirdSDKUID(const char* text);
    static void QnGameThirdSDKorderVIP(int handler);
};

} // namespace QnGameThirdSDKName
