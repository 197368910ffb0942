package net.harrowfen.stage;

import net.harrowfen.bridgetest.Calls;

// Stand-in of the application's utility class (the real one ships with the Android
// application): it records each vibration, analytics and older login and pay call.
public final class StageHelper {
    private StageHelper() {}

    public static void vibrate(long ms) { Calls.record("vibrate", ms); }
    public static void vibrateWithPattern(long ms, int repeat) {
        Calls.record("vibrateWithPattern", ms, repeat);
    }
    public static void cancelVibrate() { Calls.record("cancelVibrate"); }
    public static void StagexOnEvent(String id) { Calls.record("StagexOnEvent", id); }
    public static void StagexOnEventBegin(String id) { Calls.record("StagexOnEventBegin", id); }
    public static void StagexOnEventEnd(String id) { Calls.record("StagexOnEventEnd", id); }
    public static void StageSessionContinueMillis(long ms) {
        Calls.record("StageSessionContinueMillis", ms);
    }
    public static void StageReportError(String text) { Calls.record("StageReportError", text); }
    public static void StageOnEventAtt(String id, String attr) {
        Calls.record("StageOnEventAtt", id, attr);
    }
    public static int StageOnEventDuration(String id, long ms) {
        Calls.record("StageOnEventDuration", id, ms);
        return 4;
    }
    public static int StageOnEventDurationAtt(String id, String attr, long ms) {
        Calls.record("StageOnEventDurationAtt", id, attr, ms);
        return 5;
    }
    public static void QnGameThirdLogin() { Calls.record("QnGameThirdLogin"); }
    public static void QnGameThirdPay(String text, int value) {
        Calls.record("QnGameThirdPay", text, value);
    }
}
