#pragma once
// QPlus chat and voice, reached through its Java class
// net/harrowfen/third/QPlus/QnGameThirdQPlus. Room numbers are 32-bit here and 64-bit
// (long) in Java.
#include "stage/base/Ref.h"

namespace QnGameThirdQPlusName {

class QnGameThirdQPlus : public stage::Ref {
public:
    static void login(const char* text, int handler);
    static void setNewMsgListener(int singleChatHandler, int roomChatHandler);
    static void sendTextMessageToUser(const char* user, const char* text);
    static void startVoiceToUser(const char* user);
    static void stopVoiceToUser(const char* user);
    static void enterRoom(int room);
    static void sendTextMessageToRoom(int room, const char* text);
    static void startVoiceToRoom(int room);
    static void stopVoiceToRoom(int room);
    static void downloadRes(const char* text1, const char* text2, int handler);
    static void startPlayVoice(const char* text, int handler);
    static void stopPlayVoice();
};

} // namespace QnGameThirdQPlusName
