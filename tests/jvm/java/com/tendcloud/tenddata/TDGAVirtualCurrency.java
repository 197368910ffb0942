package com.tendcloud.tenddata;

import net.harrowfen.bridgetest.Calls;

// Stand-in of the analytics SDK's virtual-currency class: it records each charge request.
public final class TDGAVirtualCurrency {
    private TDGAVirtualCurrency() {}

    public static void onChargeRequest(String orderId, String iapId, double currencyAmount,
                                       String currencyType, double virtualCurrencyAmount,
                                       String paymentType) {
        Calls.record("onChargeRequest", orderId, iapId, currencyAmount, currencyType,
                     virtualCurrencyAmount, paymentType);
    }
}
