/*
 * Reports a charge request to the analytics SDK with a single static Java call; nothing is kept or
 * returned, and a failed lookup leaves just the log entry.
 */
#include "bridges/TalkingDataVirtualCurrency.h"

#include "bridges/BridgeLog.h"
#include "bridges/JavaStaticCall.h"

void TalkingDataVirtualCurrency::onChargeRequst(const char* orderId, const char* iapId,
                                                double currencyAmount, const char* currencyType,
                                                double virtualCurrencyAmount,
                                                const char* paymentType) {
    logBridgeOperation("TalkingDataVirtualCurrency", "onChargeRequest");
    // The method name here is the Java one, onChargeRequest, and must stay so whatever the C++
    // method is called. In the signature each D is a double: the amounts are the third and fifth
    // of the six parameters, with the currency type between them.
    JavaStaticCall call("com/tendcloud/tenddata/TDGAVirtualCurrency", "onChargeRequest",
                        "(Ljava/lang/String;Ljava/lang/String;DLjava/lang/String;DLjava/lang/"
                        "String;)V");
    if (call)
        call.callVoid(call.text(orderId), call.text(iapId), static_cast<jdouble>(currencyAmount),
                      call.text(currencyType), static_cast<jdouble>(virtualCurrencyAmount),
                      call.text(paymentType));
}
