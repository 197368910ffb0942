// The SDK's answers, fired from a Java thread, reach the script handlers their requests
// stored, on the main thread, with their values in order.
#include "JvmHarness.h"
#include "QnThread/QnMainRunQueue.h"
#include "QnThread/QnNsThread.h"
#include "ScriptTestEngine.h"
#include "bridges/QnGameThirdSDK.h"

#include <gtest/gtest.h>

extern "C" {
void Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKLoginCallBack(JNIEnv*, jclass,
                                                                                 jint, jstring,
                                                                                 jint);
void Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKPayCallBack(JNIEnv*, jclass,
                                                                               jint, jstring,
                                                                               jfloat, jint,
                                                                               jstring);
void Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKorderVIPCallBack(JNIEnv*, jclass,
                                                                                    jint, jstring,
                                                                                    jint);
}

using QnGameThirdSDKName::QnGameThirdSDK;

namespace {

const char* const kCallBackClass = "net/harrowfen/third/QnGameThirdSDKCallBack";

// The class's native methods are the library's functions (the harness's VM does not
// look into this executable by itself).
jclass callBackClass(JNIEnv* env) {
    jclass type = env->FindClass(kCallBackClass);
    if (!type)
        return nullptr;
    const JNINativeMethod natives[] = {
        {const_cast<char*>("QnGameThirdSDKLoginCallBack"),
         const_cast<char*>("(ILjava/lang/String;I)V"),
         reinterpret_cast<void*>(
             Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKLoginCallBack)},
        {const_cast<char*>("QnGameThirdSDKPayCallBack"),
         const_cast<char*>("(ILjava/lang/String;FILjava/lang/String;)V"),
         reinterpret_cast<void*>(
             Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKPayCallBack)},
        {const_cast<char*>("QnGameThirdSDKorderVIPCallBack"),
         const_cast<char*>("(ILjava/lang/String;I)V"),
         reinterpret_cast<void*>(
             Java_net_harrowfen_third_QnGameThirdSDKCallBack_QnGameThirdSDKorderVIPCallBack)},
    };
    if (env->RegisterNatives(type, natives, 3) != JNI_OK)
        return nullptr;
    return type;
}

// What the main thread's frame pump does with the queue.
void pumpMainThread() {
    std::vector<QnNsThread::QnIRun*> runs;
    QnNsThread::QnMainRunQueue::takeAll(runs);
    for (QnNsThread::QnIRun* run : runs) {
        run->run();
        run->release();
    }
}

// Runs a static void method of the stand-in; a Java exception stays pending for the test.
template <typename... Args>
void fire(JNIEnv* env, jclass type, const char* name, const char* signature, Args... args) {
    if (env->ExceptionCheck())
        return;
    jmethodID method = env->GetStaticMethodID(type, name, signature);
    if (method)
        env->CallStaticVoidMethod(type, method, args...);
}

TEST(BridgeCallbacks, AnswersFromAJavaThreadReachTheirHandlersOnTheMainThread) {
    std::string error;
    JNIEnv* env = jvm::env(&error);
    ASSERT_NE(env, nullptr) << error;
    jclass type = callBackClass(env);
    ASSERT_NE(type, nullptr) << jvm::takeException(env);
    ScriptTestEngine script;
    ASSERT_EQ(script.run("seen = {}\n"
                         "function answer(name) return function(...)\n"
                         "  seen[#seen + 1] = name .. ' ' .. table.concat({...}, ' ') end end"),
              "");
    QnGameThirdSDK::QnGameThirdSDKLogin(script.handler("answer('login')"));
    QnGameThirdSDK::QnGameThirdSDKPay(1, 2, 3, "a", "b", "c", nullptr,
                                      script.handler("answer('pay')"));
    QnGameThirdSDK::QnGameThirdSDKorderVIP(script.handler("answer('vip')"));

    jstring text = env->NewStringUTF("ok");
    fire(env, type, "loginFromThread", "(ILjava/lang/String;I)V", 0, text, 42);
    fire(env, type, "payFromThread", "(ILjava/lang/String;FILjava/lang/String;)V", 1, text, 2.5, 6,
         nullptr);
    fire(env, type, "orderVIPFromThread", "(ILjava/lang/String;I)V", -1, nullptr, 7);
    ASSERT_EQ(jvm::takeException(env), "");
    EXPECT_EQ(script.eval("#seen"), "0") << "nothing reaches the scripts off the main thread";

    script.withState([](lua_State*) { pumpMainThread(); });
    EXPECT_EQ(script.eval("table.concat(seen, '|')"), "login 0 ok 42|pay 2 1 ok 2.5 6 |vip -1  7");
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(type);
}

} // namespace
