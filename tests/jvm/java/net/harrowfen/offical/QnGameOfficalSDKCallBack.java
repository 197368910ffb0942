package net.harrowfen.offical;

import static net.harrowfen.bridgetest.Calls.onThread;

// Stand-in of the account service's callback class of the Android application: its
// native methods are the library's; each answer can be fired from a Java thread.
public final class QnGameOfficalSDKCallBack {
    private QnGameOfficalSDKCallBack() {}

    public static native void QnGameOfficalSDKRegistCallBack(int code, String text);
    public static native void QnGameOfficalSDKLoginCallBack(int code, String t1, String t2);
    public static native void QnGameOfficalSDKPayCallBack(int code, String text, int value);

    public static void registFromThread(int code, String text) throws InterruptedException {
        onThread(() -> QnGameOfficalSDKRegistCallBack(code, text));
    }

    public static void loginFromThread(int code, String t1, String t2)
            throws InterruptedException {
        onThread(() -> QnGameOfficalSDKLoginCallBack(code, t1, t2));
    }

    public static void payFromThread(int code, String text, int value)
            throws InterruptedException {
        onThread(() -> QnGameOfficalSDKPayCallBack(code, text, value));
    }
}
