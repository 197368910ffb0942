#pragma once
// Vibration, the platform's analytics and the older login and pay calls, reached through
// the application's utility class net/harrowfen/stage/StageHelper. Without the Java part
// each call does nothing; the value-returning ones answer 0.

void vibrateJNI(long long ms);
void vibrateWithPatternJNI(long long ms, int repeat);
void cancelVibrateJNI();

void StagexOnEventJNI(const char* id);
void StagexOnEventBeginJNI(const char* id);
void StagexOnEventEndJNI(const char* id);
void StageSessionContinueMillisJNI(long long ms);
void StageReportErrorJNI(const char* text);
void StageOnEventAttJNI(const char* id, const char* attr);
int StageOnEventDurationJNI(const char* id, long long ms);
int StageOnEventDurationAttJNI(const char* id, const char* attr, long long ms);

void QnGameThirdLoginJNI();
void QnGameThirdPayJNI(const char* text, int value);

// The plain names of the analytics and older calls.
void StagexOnEvent(const char* id);
void StagexOnEventBegin(const char* id);
void StagexOnEventEnd(const char* id);
void StageSessionContinueMillis(long long ms);
void StageReportError(const char* text);
void StageOnEventAtt(const char* id, const char* attr);
int StageOnEventDuration(const char* id, long long ms);
int StageOnEventDurationAtt(const char* id, const char* attr, long long ms);
void QnGameThirdLogin();
void QnGameThirdPay(const char* text, int value);
