/*
 * Reaches one Java utility class for vibration, analytics events and the older login and pay
 * calls. The functions ending in JNI do the work: they log the operation, look up the static Java
 * method and call it if it was found. The helpers cover one text, one duration and no arguments,
 * while the other forms are written out. The plain names at the end forward to their JNI
 * counterparts and add nothing, so a change in behaviour belongs in the JNI functions.
 */
#include "bridges/StageHelper.h"

#include "bridges/BridgeLog.h"
#include "bridges/JavaStaticCall.h"

namespace {
const char* const kClass = "net/harrowfen/stage/StageHelper";
const char* const kTag = "StageHelper";
const char* const kText = "(Ljava/lang/String;)V";

// Logs under the Java method name, so callers of these helpers must not log again. The functions
// that build their own call do their own logging.
void callText(const char* method, const char* text) {
    logBridgeOperation(kTag, method);
    JavaStaticCall call(kClass, method, kText);
    if (call)
        call.callVoid(call.text(text));
}

// The (J)V signature expects a 64-bit Java long, so the duration passes at full width.
void callMillis(const char* method, long long ms) {
    logBridgeOperation(kTag, method);
    JavaStaticCall call(kClass, method, "(J)V");
    if (call)
        call.callVoid(static_cast<jlong>(ms));
}

void callNothing(const char* method) {
    logBridgeOperation(kTag, method);
    JavaStaticCall call(kClass, method, "()V");
    if (call)
        call.callVoid();
}
} // namespace

void vibrateJNI(long long ms) {
    callMillis("vibrate", ms);
}

// Despite the name, the pattern is a single duration: the signature takes one long and one int,
// not an array.
void vibrateWithPatternJNI(long long ms, int repeat) {
    logBridgeOperation(kTag, "vibrateWithPattern");
    JavaStaticCall call(kClass, "vibrateWithPattern", "(JI)V");
    if (call)
        call.callVoid(static_cast<jlong>(ms), static_cast<jint>(repeat));
}

void cancelVibrateJNI() {
    callNothing("cancelVibrate");
}

void StagexOnEventJNI(const char* id) {
    callText("StagexOnEvent", id);
}

void StagexOnEventBeginJNI(const char* id) {
    callText("StagexOnEventBegin", id);
}

void StagexOnEventEndJNI(const char* id) {
    callText("StagexOnEventEnd", id);
}

void StageSessionContinueMillisJNI(long long ms) {
    callMillis("StageSessionContinueMillis", ms);
}

void StageReportErrorJNI(const char* text) {
    callText("StageReportError", text);
}

// Both texts are Java Strings in the signature, so swapping id and attr would still compile and
// run but would send the event under the wrong name.
void StageOnEventAttJNI(const char* id, const char* attr) {
    logBridgeOperation(kTag, "StageOnEventAtt");
    JavaStaticCall call(kClass, "StageOnEventAtt", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (call)
        call.callVoid(call.text(id), call.text(attr));
}

int StageOnEventDurationJNI(const char* id, long long ms) {
    logBridgeOperation(kTag, "StageOnEventDuration");
    JavaStaticCall call(kClass, "StageOnEventDuration", "(Ljava/lang/String;J)I");
    return call ? call.callInt(call.text(id), static_cast<jlong>(ms)) : 0;
}

int StageOnEventDurationAttJNI(const char* id, const char* attr, long long ms) {
    logBridgeOperation(kTag, "StageOnEventDurationAtt");
    // The duration comes last in all three places that must agree: the parameters, the signature
    // (text, text, J) and the argument list.
    JavaStaticCall call(kClass, "StageOnEventDurationAtt",
                        "(Ljava/lang/String;Ljava/lang/String;J)I");
    return call ? call.callInt(call.text(id), call.text(attr), static_cast<jlong>(ms)) : 0;
}

void QnGameThirdLoginJNI() {
    callNothing("QnGameThirdLogin");
}

// Takes no handler, unlike the pay operations of the SDK classes, and reports nothing back to the
// caller.
void QnGameThirdPayJNI(const char* text, int value) {
    logBridgeOperation(kTag, "QnGameThirdPay");
    JavaStaticCall call(kClass, "QnGameThirdPay", "(Ljava/lang/String;I)V");
    if (call)
        call.callVoid(call.text(text), static_cast<jint>(value));
}

// From here on the functions are plain forwards. The vibration calls have no such second name.
void StagexOnEvent(const char* id) {
    StagexOnEventJNI(id);
}

void StagexOnEventBegin(const char* id) {
    StagexOnEventBeginJNI(id);
}

void StagexOnEventEnd(const char* id) {
    StagexOnEventEndJNI(id);
}

void StageSessionContinueMillis(long long ms) {
    StageSessionContinueMillisJNI(ms);
}

void StageReportError(const char* text) {
    StageReportErrorJNI(text);
}

void StageOnEventAtt(const char* id, const char* attr) {
    StageOnEventAttJNI(id, attr);
}

// Passes the Java result through, including the 0 for a missing Java part.
int StageOnEventDuration(const char* id, long long ms) {
    return StageOnEventDurationJNI(id, ms);
}

int StageOnEventDurationAtt(const char* id, const char* attr, long long ms) {
    return StageOnEventDurationAttJNI(id, attr, ms);
}

void QnGameThirdLogin() {
    QnGameThirdLoginJNI();
}

void QnGameThirdPay(const char* text, int value) {
    QnGameThirdPayJNI(text, value);
}
