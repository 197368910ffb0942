package net.harrowfen.third;

import static net.harrowfen.bridgetest.Calls.onThread;

// Stand-in of the SDK's callback class of the Android application: its native methods
// are the library's, and each answer can be fired from a Java thread of its own, as the
// SDK does.
public final class QnGameThirdSDKCallBack {
    private QnGameThirdSDKCallBack() {}

    public static native void QnGameThirdSDKLoginCallBack(int code, String text, int value);
    public static native void QnGameThirdSDKPayCallBack(int code, String text, float amount,
                                                        int value, String text2);
    public static native void QnGameThirdSDKorderVIPCallBack(int code, String text, int value);
    public static native void QnGameThirdSDKSwitchUser();

    public static void loginFromThread(int code, String text, int value)
            throws InterruptedException {
        onThread(() -> QnGameThirdSDKLoginCallBack(code, text, value));
    }

    public static void payFromThread(int code, String text, float amount, int value,
                                     String text2) throws InterruptedException {
        onThread(() -> QnGameThirdSDKPayCallBack(code, text, amount, value, text2));
    }

    public static void orderVIPFromThread(int code, String text, int value)
            throws InterruptedException {
        onThread(() -> QnGameThirdSDKorderVIPCallBack(code, text, value));
    }

    public static void switchUserFromThread() throws InterruptedException {
        onThread(() -> QnGameThirdSDKSwitchUser());
    }
}
