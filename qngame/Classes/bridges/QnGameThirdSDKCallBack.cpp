// The distribution platform SDK's answers, on their way to the scripts.
#include "BridgeCallbacks.h"
#include "bridges/BridgeCallback.h"

namespace {
// The answer form of login and VIP order: (code, text, value).
void postCodeTextValue(const char* name, int BridgeHandlers::*slot, int code,
                       const std::string& text, int value) {
    BridgeCallback(name, slot).number(code).text(text).number(value).post();
}
} // namespace

void bridgeThirdLoginCallBack(int code, const std::string& text, int value) {
    postCodeTextValue("login callback", &BridgeHandlers::thirdLogin, code, text, value);
}

void bridgeThirdPayCallBack(int code, const std::string& text, float amount, int value,
                            const std::string& text2) {
    // The pay handler's first value says which answer it is.
    BridgeCallback("pay callback", &BridgeHandlers::thirdPay)
        .number(2)
        .number(code)
        .text(text)
        .number(amount)
        .number(value)
        .text(text2)
        .post();
}

void bridgeThirdOrderVipCallBack(int code, const std::string& text, int value) {
    postCodeTextValue("orderVIP callback", &BridgeHandlers::thirdOrderVip, code, text, value);
}

void bridgeThirdSwitchUser() {
    BridgeCallback("switch user callback", "ThirdSDKSwitchUser").post();
}
