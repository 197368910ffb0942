// The operator's account service's answers, on their way to the scripts.
#include "BridgeCallbacks.h"
#include "bridges/BridgeCallback.h"

// The order of the chain is the order of the posted values: code, then text. The slot must be the
// one that QnGameOfficalSDKRegist stores to.
void bridgeOfficialRegistCallBack(int code, const std::string& text) {
    BridgeCallback("regist callback", &BridgeHandlers::officialRegistration)
        .number(code)
        .text(text)
        .post();
}

void bridgeOfficialLoginCallBack(int code, const std::string& text1, const std::string& text2) {
    BridgeCallback("login callback", &BridgeHandlers::officialLogin)
        .number(code)
        .text(text1)
        .text(text2)
        .post();
}

// Pay posts a second number after the text, so its answer has the form (code, text, value).
void bridgeOfficialPayCallBack(int code, const std::string& text, int value) {
    BridgeCallback("pay callback", &BridgeHandlers::officialPay)
        .number(code)
        .text(text)
        .number(value)
        .post();
}
