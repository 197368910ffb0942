package net.harrowfen.offical;

import net.harrowfen.bridgetest.Calls;

// Stand-in of the operator's account SDK class (the real one ships with the Android
// application): it records each call.
public final class QnGameOfficalSDK {
    private QnGameOfficalSDK() {}

    public static void QnGameOfficalSDKRegist(String t1, String t2) {
        Calls.record("QnGameOfficalSDKRegist", t1, t2);
    }
    public static void QnGameOfficalSDKLogin(String t1, String t2) {
        Calls.record("QnGameOfficalSDKLogin", t1, t2);
    }
    public static void QnGameOfficalSDKPay(int a, int b, String text) {
        Calls.record("QnGameOfficalSDKPay", a, b, text);
    }
}
