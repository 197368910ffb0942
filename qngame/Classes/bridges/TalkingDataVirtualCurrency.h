#pragma once
// Purchases reported to the TalkingData analytics SDK (Java class
// com/tendcloud/tenddata/TDGAVirtualCurrency).
#include "stage/base/Ref.h"

class TalkingDataVirtualCurrency : public stage::Ref {
public:
    static void onChargeRequst(const char* orderId, const char* iapId, double currencyAmount,
                               const char* currencyType, double virtualCurrencyAmount,
                               const char* paymentType);
};
