/*
 * Forwards chat and voice operations to static methods of one Java class. Small helpers cover the
 * common argument forms, and the operations with another form make their own JavaStaticCall.
 * Login, downloads and playback first store a script handler, which the bridgeChat callbacks later
 * use to post the answer. When the Java lookup fails, the operation is logged and its handler
 * stays stored, but no call is made.
 */
#include "bridges/QnGameThirdQPlus.h"

#include "bridges/BridgeHandlers.h"
#include "bridges/BridgeLog.h"
#include "bridges/JavaStaticCall.h"
#include "stage/platform/Log.h"

namespace QnGameThirdQPlusName {
namespace {
const char* const kClass = "net/harrowfen/third/QPlus/QnGameThirdQPlus";
const char* const kTag = "QnGameThirdQPlus";
// JNI signatures: the parameter types stand in the parentheses and V means no result. They must
// match the Java declarations exactly, or the method is not found.
const char* const kText = "(Ljava/lang/String;)V";
const char* const kTwoTexts = "(Ljava/lang/String;Ljava/lang/String;)V";

void callTexts(const char* method, const char* text) {
    JavaStaticCall call(kClass, method, kText);
    if (call)
        call.callVoid(call.text(text));
}

// The two overloads differ in the number of texts, which also selects the signature, so a call
// with one text cannot reach a Java method that takes two.
void callTexts(const char* method, const char* text1, const char* text2) {
    JavaStaticCall call(kClass, method, kTwoTexts);
    if (call)
        call.callVoid(call.text(text1), call.text(text2));
}

// J in the signature is Java's long, hence the widening to jlong: room 7 is passed as a 64-bit 7.
void callRoom(const char* method, int room) {
    JavaStaticCall call(kClass, method, "(J)V");
    if (call)
        call.callVoid(static_cast<jlong>(room));
}
} // namespace

void QnGameThirdQPlus::login(const char* text, int handler) {
    logBridgeOperation(kTag, "login");
    BridgeHandlers::store(&BridgeHandlers::chatLogin, handler);
    callTexts("login", text);
}

// Makes no Java call. The two handlers wait in their slots, and bridgeChatMessageCallBack chooses
// between them by its room flag.
void QnGameThirdQPlus::setNewMsgListener(int singleChatHandler, int roomChatHandler) {
    logBridgeOperation(kTag, "setNewMsgListener");
    BridgeHandlers::store(&BridgeHandlers::singleChat, singleChatHandler);
    BridgeHandlers::store(&BridgeHandlers::roomChat, roomChatHandler);
}

void QnGameThirdQPlus::sendTextMessageToUser(const char* user, const char* text) {
    logBridgeOperation(kTag, "sendTextMessageToUser");
    callTexts("sendTextMessageToUser", user, text);
}

void QnGameThirdQPlus::startVoiceToUser(const char* user) {
    logBridgeOperation(kTag, "startVoiceToUser");
    callTexts("startVoiceToUser", user);
}

void QnGameThirdQPlus::stopVoiceToUser(const char* user) {
    logBridgeOperation(kTag, "stopVoiceToUser");
    callTexts("stopVoiceToUser", user);
}

void QnGameThirdQPlus::enterRoom(int room) {
    logBridgeOperation(kTag, "enterRoom");
    callRoom("enterRoom", room);
}

void QnGameThirdQPlus::sendTextMessageToRoom(int room, const char* text) {
    logBridgeOperation(kTag, "sendTextMessageToRoom");
    // The mixed form, a long and then a text, has no helper; the room is widened here as in
    // callRoom.
    JavaStaticCall call(kClass, "sendTextMessageToRoom", "(JLjava/lang/String;)V");
    if (call)
        call.callVoid(static_cast<jlong>(room), call.text(text));
}

void QnGameThirdQPlus::startVoiceToRoom(int room) {
    logBridgeOperation(kTag, "startVoiceToRoom");
    callRoom("startVoiceToRoom", room);
}

void QnGameThirdQPlus::stopVoiceToRoom(int room) {
    logBridgeOperation(kTag, "stopVoiceToRoom");
    callRoom("stopVoiceToRoom", room);
}

void QnGameThirdQPlus::downloadRes(const char* text1, const char* text2, int handler) {
    logBridgeOperation(kTag, "downloadRes");
    // This slot is shared with startPlayVoice, and bridgeChatProgressCallBack posts to it for
    // both. The name posted with the progress is what a script has to tell the answers apart.
    BridgeHandlers::store(&BridgeHandlers::chatResourceLoad, handler);
    callTexts("downloadRes", text1, text2);
}

void QnGameThirdQPlus::startPlayVoice(const char* text, int handler) {
    logBridgeOperation(kTag, "startPlayVoice");
    BridgeHandlers::store(&BridgeHandlers::chatResourceLoad, handler);
    callTexts("startPlayVoice", text);
}

void QnGameThirdQPlus::stopPlayVoice() {
    logBridgeOperation(kTag, "stopPlayVoice");
    // Takes no handler and leaves the one stored by startPlayVoice in its slot.
    JavaStaticCall call(kClass, "stopPlayVoice", "()V");
    if (call)
        call.callVoid();
}

} // namespace QnGameThirdQPlusName
