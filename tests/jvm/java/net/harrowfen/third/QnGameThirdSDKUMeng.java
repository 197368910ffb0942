package net.harrowfen.third;

import net.harrowfen.bridgetest.Calls;

// Stand-in of the UMeng view class (the real one ships with the Android application).
public final class QnGameThirdSDKUMeng {
    private QnGameThirdSDKUMeng() {}

    public static void QnGameThirdSDKUMengShow() { Calls.record("QnGameThirdSDKUMengShow"); }
}
