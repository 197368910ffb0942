// The QPlus chat's answers, on their way to the scripts.
#include "BridgeCallbacks.h"
#include "bridges/BridgeCallback.h"
#include "stage/platform/Log.h"

void bridgeChatLoginCallBack(int code) {
    BridgeCallback("chat login callback", &BridgeHandlers::chatLogin).number(code).post();
}

// The room flag selects the log name and the handler slot together. The handler gets seven values
// in both cases: a, b, c and then the four texts in array order.
void bridgeChatMessageCallBack(bool room, int a, long long b, int c, const std::string texts[4]) {
    BridgeCallback callback(room ? "room chat callback" : "single chat callback",
                            room ? &BridgeHandlers::roomChat : &BridgeHandlers::singleChat);
    // The 64-bit b is posted as a double, which holds whole numbers exactly up to 9007199254740992
    // (2 to the power 53); larger ones may be rounded.
    callback.number(a).number(static_cast<double>(b)).number(c);
    for (int i = 0; i < 4; ++i)
        callback.text(texts[i]);
    callback.post();
}

// Posts percent as it arrives, without scaling or clamping.
void bridgeChatProgressCallBack(const std::string& name, float percent) {
    stage::logPrint(stage::LOG_DEBUG, "QnGameThirdQPlus", "QnGameThirdQPlusLoadResCallBack per=%f",
                    percent);
    BridgeCallback("load res callback", &BridgeHandlers::chatResourceLoad)
        .text(name)
        .number(percent)
        .post();
}
