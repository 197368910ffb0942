#pragma once
// What the platform services answer, handed over by the Java part's callbacks on any
// thread. Each answer is carried to the main thread and calls the script handler that
// the matching request stored, with the values in order.
#include <string>

void bridgeThirdLoginCallBack(int code, const std::string& text, int value);
void bridgeThirdPayCallBack(int code, const std::string& text, float amount, int value,
                            const std::string& text2);
void bridgeThirdOrderVipCallBack(int code, const std::string& text, int value);
// The player switched accounts in the SDK's own view: the script global function
// "ThirdSDKSwitchUser" runs, with no arguments.
void bridgeThirdSwitchUser();
void bridgeOfficialRegistCallBack(int code, const std::string& text);
void bridgeOfficialLoginCallBack(int code, const std::string& text1, const std::string& text2);
void bridgeOfficialPayCallBack(int code, const std::string& text, int value);
void bridgeChatLoginCallBack(int code);
// Single (room false) or room chat: a, b, c and four texts.
void bridgeChatMessageCallBack(bool room, int a, long long b, int c, const std::string texts[4]);
void bridgeChatProgressCallBack(const std::string& name, float percent);
