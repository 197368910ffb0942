package net.harrowfen.third.QPlus;

import net.harrowfen.bridgetest.Calls;

// Stand-in of the QPlus chat SDK class (the real one ships with the Android
// application): it records each call.
public final class QnGameThirdQPlus {
    private QnGameThirdQPlus() {}

    public static void login(String text) { Calls.record("login", text); }
    public static void sendTextMessageToUser(String user, String text) {
        Calls.record("sendTextMessageToUser", user, text);
    }
    public static void startVoiceToUser(String user) { Calls.record("startVoiceToUser", user); }
    public static void stopVoiceToUser(String user) { Calls.record("stopVoiceToUser", user); }
    public static void enterRoom(long room) { Calls.record("enterRoom", room); }
    public static void sendTextMessageToRoom(long room, String text) {
        Calls.record("sendTextMessageToRoom", room, text);
    }
    public static void startVoiceToRoom(long room) { Calls.record("startVoiceToRoom", room); }
    public static void stopVoiceToRoom(long room) { Calls.record("stopVoiceToRoom", room); }
    public static void downloadRes(String t1, String t2) { Calls.record("downloadRes", t1, t2); }
    public static void startPlayVoice(String text) { Calls.record("startPlayVoice", text); }
    public static void stopPlayVoice() { Calls.record("stopPlayVoice"); }
}
