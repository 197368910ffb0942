package net.harrowfen.third;

import net.harrowfen.bridgetest.Calls;

// Stand-in of the distribution platform's SDK class (the real one ships with the
// Android application): it records each call.
public final class QnGameThirdSDK {
    private QnGameThirdSDK() {}

    public static int QnGameGetThirdPlat() { Calls.record("QnGameGetThirdPlat"); return 7; }
    public static int QnGameGetThirdPlatType() { Calls.record("QnGameGetThirdPlatType"); return 3; }
    public static void QnGameThirdSDKLogin() { Calls.record("QnGameThirdSDKLogin"); }
    public static void QnGameThirdSDKShowFloatButton(float x, float y) {
        Calls.record("QnGameThirdSDKShowFloatButton", x, y);
    }
    public static void QnGameThirdSDKDestroyFloatButton() {
        Calls.record("QnGameThirdSDKDestroyFloatButton");
    }
    public static void QnGameThirdSDKSubmitExtendData(String text) {
        Calls.record("QnGameThirdSDKSubmitExtendData", text);
    }
    public static void QnGameThirdSDKSwitchLogin() { Calls.record("QnGameThirdSDKSwitchLogin"); }
    public static void QnGameThirdSDKPay(int a, float amount, int b, String t1, String t2,
                                         String t3, String t4) {
        Calls.record("QnGameThirdSDKPay", a, amount, b, t1, t2, t3, t4);
    }
    public static void QnGameThirdSDKUID(String text) { Calls.record("QnGameThirdSDKUID", text); }
    public static void QnGameThirdSDKorderVIP() { Calls.record("QnGameThirdSDKorderVIP"); }
}
