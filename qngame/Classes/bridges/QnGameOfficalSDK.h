#pragma once
// The game operator's own account service, reached through its Java class
// net/harrowfen/offical/QnGameOfficalSDK.
#include "stage/base/Ref.h"

namespace QnGameOfficalSDKName {

class QnGameOfficalSDK : public stage::Ref {
public:
    static void QnGameOfficalSDKRegist(const char* text1, const char* text2, int handler);
    static void QnGameOfficalSDKLogin(const char* text1, const char* text2, int handler);
    static void QnGameOfficalSDKPay(int a, int b, const char* text, int handler);
};

} // namespace QnGameOfficalSDKName
