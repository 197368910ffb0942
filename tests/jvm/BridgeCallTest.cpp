// The bridge operations reach the SDK classes' Java methods, by their exact names and
// signatures, with their arguments; without a VM they do what they do without Java.
#include "JvmHarness.h"
#include "bridges/BridgeHandlers.h"
#include "bridges/JavaStaticCall.h"
#include "bridges/QnGameDeviceInfo.h"
#include "bridges/QnGameOfficalSDK.h"
#include "bridges/QnGameThirdQPlus.h"
#include "bridges/QnGameThirdSDK.h"
#include "bridges/QnGameThirdSDKUMeng.h"
#include "stage/platform/JniSupport.h"

#include <functional>
#include <gtest/gtest.h>

using QnGameOfficalSDKName::QnGameOfficalSDK;
using QnGameThirdQPlusName::QnGameThirdQPlus;
using QnGameThirdSDKName::QnGameThirdSDK;

namespace {

struct Case {
    std::function<void()> call;
    const char* recorded; // what the stand-in saw
};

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
};

// The lines the stand-ins recorded since the last take.
std::string takeCalls(JNIEnv* env) {
    jclass calls = env->FindClass("net/harrowfen/bridgetest/Calls");
    if (!calls)
        return "no Calls class: " + jvm::takeException(env);
    jmethodID take = env->GetStaticMethodID(calls, "take", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(calls, take));
    if (env->ExceptionCheck() || !text)
        return "Calls.take failed: " + jvm::takeException(env);
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string result = chars;
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(calls);
    return result;
}

// The harness's VM, handed to the bridges.
JNIEnv* bridgesOnTheHarnessVm() {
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
    takeCalls(env);

    EXPECT_EQ(QnGameThirdSDK::QnGameGetThirdPlat(), 7);
    EXPECT_EQ(QnGameThirdSDK::QnGameGetThirdPlatType(), 3);
    EXPECT_EQ(takeCalls(env), "QnGameGetThirdPlat\nQnGameGetThirdPlatType\n");
    using QnGameDeviceInfoName::QnGameDeviceInfo;
    const char* unid = QnGameDeviceInfo::QnGameGetUnid(3);
    EXPECT_STREQ(unid, "unid-3") << "the text outlives the call";
    EXPECT_STREQ(QnGameDeviceInfo::QnGameGetUnid(0), "");
    EXPECT_EQ(takeCalls(env), "getUnid 3\ngetUnid 0\n");
    for (const Case& c : kCases) {
        c.call();
        EXPECT_EQ(takeCalls(env), std::string(c.recorded) + "\n");
    }
    EXPECT_EQ(jvm::takeException(env), "");
    stage::setJavaVM(nullptr);
}

TEST(BridgeCalls, WithoutAJavaVmLookupsFailAndRequestsStillKeepTheirHandlers) {
    stage::setJavaVM(nullptr);
    EXPECT_EQ(QnGameThirdSDK::QnGameGetThirdPlat(), 1);
    EXPECT_EQ(QnGameThirdSDK::QnGameGetThirdPlatType(), 0);
    EXPECT_STREQ(QnGameDeviceInfoName::QnGameDeviceInfo::QnGameGetUnid(1), "NOT_ANDROID");
    for (const Case& c : kCases)
        c.call();
    const BridgeHandlers& handlers = BridgeHandlers::shared();
    EXPECT_EQ(handlers.thirdLogin, 11);
    EXPECT_EQ(handlers.thirdPay, 12);
    EXPECT_EQ(handlers.thirdOrderVip, 13);
    EXPECT_EQ(handlers.chatLogin, 14);
    EXPECT_EQ(handlers.officialRegistration, 17);
    EXPECT_EQ(handlers.officialLogin, 18);
    EXPECT_EQ(handlers.officialPay, 19);
    EXPECT_EQ(handlers.chatResourceLoad, 16);
    QnGameThirdQPlus::setNewMsgListener(21, 22);
    EXPECT_EQ(handlers.singleChat, 21);
    EXPECT_EQ(handlers.roomChat, 22);
}

TEST(BridgeCalls, AMissingClassOrMethodFailsTheLookupCleanly) {
    JNIEnv* env = bridgesOnTheHarnessVm();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(JavaStaticCall("net/harrowfen/NoSuchClass", "f", "()V"));
    EXPECT_FALSE(
        JavaStaticCall("net/harrowfen/third/QnGameThirdSDK", "QnGameThirdSDKLogin", "(I)V"));
    EXPECT_TRUE(JavaStaticCall("net/harrowfen/third/QnGameThirdSDK", "QnGameThirdSDKLogin", "()V"));
    EXPECT_EQ(jvm::takeException(env), "");
    stage::setJavaVM(nullptr);
}

} // namespace
