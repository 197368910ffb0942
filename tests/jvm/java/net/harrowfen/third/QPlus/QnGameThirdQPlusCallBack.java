package net.harrowfen.third.QPlus;

import static net.harrowfen.bridgetest.Calls.onThread;

// Stand-in of the QPlus chat's callback class of the Android application: its native
// methods are the library's; each answer can be fired from a Java thread.
public final class QnGameThirdQPlusCallBack {
    private QnGameThirdQPlusCallBack() {}

    public static native void loginCallback(int code);
    public static native void singleChatCallback(int a, long b, int c, String t1, String t2,
                                                 String t3, String t4);
    public static native void roomChatCallback(int a, long b, int c, String t1, String t2,
                                               String t3, String t4);
    public static native void onProgressUpdate(String name, float percent);

    public static void fireAllFromThread() throws InterruptedException {
        onThread(() -> {
            loginCallback(8);
            singleChatCallback(1, 4294967296L, 2, "from", "to", "hi", null);
            roomChatCallback(3, -9L, 4, "a", "b", "c", "d");
            onProgressUpdate("v.amr", 0.25f);
        });
    }
}
