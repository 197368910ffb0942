// The bridge operations reach the SDK classes' Java methods, by their exact names and
// signatures, with their arguments; without a VM they do what they do without Java.
#include "JniText.h"
#include "JvmHarness.h"
#include "bridges/BridgeHandlers.h"
#include "bridges/JavaStaticCall.h"
#include "bridges/QnGameDeviceInfo.h"
#include "bridges/QnGameOfficalSDK.h"
#include "bridges/QnGameThirdQPlus.h"
#include "bridges/QnGameThirdSDK.h"
#include "bridges/QnGameThirdSDKUMeng.h"
#include "bridges/StageHelper.h"
#include "bridges/TalkingDataGA.h"
#include "bridges/TalkingDataVirtualCurrency.h"
#include "stage/platform/JniSupport.h"

#include <functional>
#include <gtest/gtest.h>

using QnGameOfficalSDKName::QnGameOfficalSDK;
using QnGameThirdQPlusName::QnGameThirdQPlus;
using QnGameThirdSDKName::QnGameThirdSDK;

namespace {

// One bridge operation with fixed arguments. The table is run twice: with a VM, where the recorded
// line is compared, and without one, where the stored handlers are checked.
struct Case {
    std::function<void()> call;
    const char* recorded; // what the stand-in saw
};

// The numbers 11 to 19 passed as last arguments are script handlers. They stay on the native side,
// so they do not occur in the recorded lines, and they differ from each other so that the test
// without a VM can tell which request filled which slot.
const Case kCases[] = {
    {[] { QnGameThirdSDK::QnGameThirdSDKLogin(11); }, "QnGameThirdSDKLogin"},
    {[] { QnGameThirdSDK::QnGameThirdSDKShowFloatButton(1.5f, -2.0f); },
     "QnGameThirdSDKShowFloatButton 1.5 -2.0"},
    {[] { QnGameThirdSDK::QnGameThirdSDKDestroyFloatButton(); },
     "QnGameThirdSDKDestroyFloatButton"},
    {[] { QnGameThirdSDK::QnGameThirdSDKSubmitExtendData("role 1"); },
     "QnGameThirdSDKSubmitExtendData role 1"},
    {[] { QnGameThirdSDK::QnGameThirdSDKSwitchLogin(); }, "QnGameThirdSDKSwitchLogin"},
    {[] {
         // The last text is null and must reach Java as null, not as an empty string. The one
         // before it is a three-byte UTF-8 character, and the handler 12 is absent from the
         // expected line.
         QnGameThirdSDK::QnGameThirdSDKPay(6, 0.5f, -3, "order", "gold", "\xe9\x87\x91", nullptr,
                                           12);
     },
     "QnGameThirdSDKPay 6 0.5 -3 order gold \xe9\x87\x91 null"},
    {[] { QnGameThirdSDK::QnGameThirdSDKUID("u-9"); }, "QnGameThirdSDKUID u-9"},
    {[] { QnGameThirdSDK::QnGameThirdSDKorderVIP(13); }, "QnGameThirdSDKorderVIP"},
    {[] { QnGameOfficalSDK::QnGameOfficalSDKRegist("user", nullptr, 17); },
     "QnGameOfficalSDKRegist user null"},
    {[] { QnGameOfficalSDK::QnGameOfficalSDKLogin("user", "pw", 18); },
     "QnGameOfficalSDKLogin user pw"},
    {[] { QnGameOfficalSDK::QnGameOfficalSDKPay(4, -5, "item", 19); },
     "QnGameOfficalSDKPay 4 -5 item"},
    {[] { QnGameThirdSDKUMengName::QnGameThirdSDKUMeng::QnGameThirdSDKUMengShow(); },
     "QnGameThirdSDKUMengShow"},
    {[] { QnGameThirdQPlus::login("me", 14); }, "login me"},
    {[] { QnGameThirdQPlus::sendTextMessageToUser("you", "hi"); }, "sendTextMessageToUser you hi"},
    {[] { QnGameThirdQPlus::startVoiceToUser("you"); }, "startVoiceToUser you"},
    {[] { QnGameThirdQPlus::stopVoiceToUser("you"); }, "stopVoiceToUser you"},
    // 32-bit room numbers widen to Java's long, sign and all.
    {[] { QnGameThirdQPlus::enterRoom(-2); }, "enterRoom -2"},
    {[] { QnGameThirdQPlus::sendTextMessageToRoom(2147483647, "all"); },
     "sendTextMessageToRoom 2147483647 all"},
    {[] { QnGameThirdQPlus::startVoiceToRoom(5); }, "startVoiceToRoom 5"},
    {[] { QnGameThirdQPlus::stopVoiceToRoom(5); }, "stopVoiceToRoom 5"},
    {[] { QnGameThirdQPlus::downloadRes("a.amr", nullptr, 15); }, "downloadRes a.amr null"},
    {[] { QnGameThirdQPlus::startPlayVoice("a.amr", 16); }, "startPlayVoice a.amr"},
    {[] { QnGameThirdQPlus::stopPlayVoice(); }, "stopPlayVoice"},
    // Texts reach Java as the characters they stand for, four-byte ones too; bytes that are
    // not UTF-8 become U+FFFD instead of reaching the VM.
    {[] { QnGameThirdSDK::QnGameThirdSDKSubmitExtendData("\xf0\x9f\x98\x80 a\xff\xc3"); },
     "QnGameThirdSDKSubmitExtendData \xf0\x9f\x98\x80 a\xef\xbf\xbd\xef\xbf\xbd"},
    {[] { vibrateJNI(1500); }, "vibrate 1500"},
    {[] { vibrateWithPatternJNI(5000000000LL, -1); }, "vibrateWithPattern 5000000000 -1"},
    {[] { cancelVibrateJNI(); }, "cancelVibrate"},
    {[] { StagexOnEvent("e1"); }, "StagexOnEvent e1"},
    {[] { StagexOnEventBegin("e2"); }, "StagexOnEventBegin e2"},
    {[] { StagexOnEventEnd("e3"); }, "StagexOnEventEnd e3"},
    {[] { StageSessionContinueMillis(30000); }, "StageSessionContinueMillis 30000"},
    {[] { StageReportError(nullptr); }, "StageReportError null"},
    {[] { StageOnEventAtt("e4", "a"); }, "StageOnEventAtt e4 a"},
    {[] { StageOnEventDuration("e5", -7); }, "StageOnEventDuration e5 -7"},
    {[] { StageOnEventDurationAtt("e6", "b", 8); }, "StageOnEventDurationAtt e6 b 8"},
    {[] { QnGameThirdLogin(); }, "QnGameThirdLogin"},
    {[] { QnGameThirdPay("p", 3); }, "QnGameThirdPay p 3"},
    {[] { TalkingDataVirtualCurrency::onChargeRequst("o1", "gold", 6.5, "CNY", 65, nullptr); },
     "onChargeRequest o1 gold 6.5 CNY 65.0 null"},
    // An event takes the attributes gathered before it, and only those.
    {[] {
         // The second value for "name" replaces the first, and the null key is ignored, so two
         // attributes are left. The first event uses them up, which is why the second one records
         // an empty map. This is the one row that expects two recorded lines.
         TalkingDataGA::insert("level", "3");
         TalkingDataGA::insert("name", "x");
         TalkingDataGA::insert("name", "\xe9\x87\x91");
         TalkingDataGA::insert(nullptr, "dropped");
         TalkingDataGA::onEventNative("startGame");
         TalkingDataGA::onEventNative("again");
     },
     "onEvent startGame {level=3, name=\xe9\x87\x91}\nonEvent again {}"},
};

// The lines the stand-ins recorded since the last take.
std::string takeCalls(JNIEnv* env) {
    // Taking also empties the record, so each comparison sees just the calls made since the one
    // before. A failed take returns its error as the text, which then shows up in the failed
    // comparison.
    jstring text = jvm::takeRecordedCalls(env);
    if (!text)
        return "Calls.take failed: " + jvm::takeException(env);
    std::string result = utf8FromJava(env, text);
    // The text is copied before its reference goes. Native code that does not return to Java keeps
    // its local references until they are deleted, and this function runs once for every row of
    // the table.
    env->DeleteLocalRef(text);
    return result;
}

// The harness's VM, handed to the bridges.
JNIEnv* bridgesOnTheHarnessVm() {
    // On success the bridges keep the VM until setJavaVM(nullptr), which a test calls at its end
    // so that the next one starts without it. On failure the test is marked as failed and null is
    // returned, so the caller has to stop.
    std::string error;
    JNIEnv* env = jvm::env(&error);
    JavaVM* vm = nullptr;
    if (!env || env->GetJavaVM(&vm) != JNI_OK) {
        ADD_FAILURE() << "no Java VM: " << error;
        return nullptr;
    }
    stage::setJavaVM(vm);
    return env;
}

TEST(BridgeCalls, EachOperationReachesItsJavaMethodWithItsArguments) {
    JNIEnv* env = bridgesOnTheHarnessVm();
    ASSERT_NE(env, nullptr);
    // Calls recorded by an earlier test are thrown away here, otherwise they would appear in the
    // first comparison.
    takeCalls(env);

    EXPECT_EQ(QnGameThirdSDK::QnGameGetThirdPlat(), 7);
    EXPECT_EQ(QnGameThirdSDK::QnGameGetThirdPlatType(), 3);
    EXPECT_EQ(takeCalls(env), "QnGameGetThirdPlat\nQnGameGetThirdPlatType\n");
    using QnGameDeviceInfoName::QnGameDeviceInfo;
    // The returned pointer is read after the call has ended, so the text must not live in a buffer
    // that the call itself gives up.
    const char* unid = QnGameDeviceInfo::QnGameGetUnid(3);
    EXPECT_STREQ(unid, "unid-3") << "the text outlives the call";
    EXPECT_STREQ(QnGameDeviceInfo::QnGameGetUnid(0), "");
    EXPECT_EQ(takeCalls(env), "getUnid 3\ngetUnid 0\n");
    EXPECT_EQ(StageOnEventDuration("d", 1), 4);
    EXPECT_EQ(StageOnEventDurationAtt("d", "a", 1), 5);
    takeCalls(env);
    for (const Case& c : kCases) {
        c.call();
        EXPECT_EQ(takeCalls(env), std::string(c.recorded) + "\n");
    }
    // A Java exception raised by one of the calls and left pending would be reported here.
    EXPECT_EQ(jvm::takeException(env), "");
    stage::setJavaVM(nullptr);
    BridgeHandlers::shared() = BridgeHandlers(); // made-up handlers of no script engine
}

TEST(BridgeCalls, WithoutAJavaVmLookupsFailAndRequestsStillKeepTheirHandlers) {
    stage::setJavaVM(nullptr);
    // Without a VM each lookup has a fixed answer of its own: platform 1, type 0, the text
    // "NOT_ANDROID", and 0 for both duration events.
    EXPECT_EQ(QnGameThirdSDK::QnGameGetThirdPlat(), 1);
    EXPECT_EQ(QnGameThirdSDK::QnGameGetThirdPlatType(), 0);
    EXPECT_STREQ(QnGameDeviceInfoName::QnGameDeviceInfo::QnGameGetUnid(1), "NOT_ANDROID");
    EXPECT_EQ(StageOnEventDuration("d", 1), 0);
    EXPECT_EQ(StageOnEventDurationAtt("d", "a", 1), 0);
    for (const Case& c : kCases)
        c.call();
    // A reference and not a copy, so the handlers set by setNewMsgListener further down are seen
    // through it too.
    const BridgeHandlers& handlers = BridgeHandlers::shared();
    EXPECT_EQ(handlers.thirdLogin, 11);
    EXPECT_EQ(handlers.thirdPay, 12);
    EXPECT_EQ(handlers.thirdOrderVip, 13);
    EXPECT_EQ(handlers.chatLogin, 14);
    EXPECT_EQ(handlers.officialRegistration, 17);
    EXPECT_EQ(handlers.officialLogin, 18);
    EXPECT_EQ(handlers.officialPay, 19);
    // Downloading with handler 15 and playing with handler 16 share one slot. Playing comes later
    // in the table, so 16 is what remains.
    EXPECT_EQ(handlers.chatResourceLoad, 16);
    QnGameThirdQPlus::setNewMsgListener(21, 22);
    EXPECT_EQ(handlers.singleChat, 21);
    EXPECT_EQ(handlers.roomChat, 22);
    // The handlers are shared by the whole process, so the invented numbers are cleared before
    // another test stores real ones.
    BridgeHandlers::shared() = BridgeHandlers();
}

TEST(BridgeCalls, AMissingClassOrMethodFailsTheLookupCleanly) {
    JNIEnv* env = bridgesOnTheHarnessVm();
    ASSERT_NE(env, nullptr);
    // A failed class or method lookup in JNI leaves a Java exception pending, and further JNI
    // calls would then be invalid. The empty takeException at the end shows that the lookup clears
    // it.
    EXPECT_FALSE(JavaStaticCall("net/harrowfen/NoSuchClass", "f", "()V"));
    // The class and the method name exist, but the signature asks for an int parameter. JNI
    // matches name and signature together, so this fails, while "()V" just below succeeds.
    EXPECT_FALSE(
        JavaStaticCall("net/harrowfen/third/QnGameThirdSDK", "QnGameThirdSDKLogin", "(I)V"));
    EXPECT_TRUE(JavaStaticCall("net/harrowfen/third/QnGameThirdSDK", "QnGameThirdSDKLogin", "()V"));
    EXPECT_EQ(jvm::takeException(env), "");
    stage::setJavaVM(nullptr);
}

} // namespace
