// The SDKs' answers, fired from a Java thread, reach the script handlers their requests
// stored, on the main thread, with their values in order.
#include "JvmHarness.h"
#include "QnThread/QnMainRunQueue.h"
#include "QnThread/QnNsThread.h"
#include "ScriptTestEngine.h"
#include "bridges/QnGameThirdSDK.h"

#include <gtest/gtest.h>
#include <vector>

// The library's native methods of the callback classes.
extern "C" {
// Declares a native method with the two leading parameters that JNI passes to static ones. The
// macro puts a comma before the variable part, so a method without further parameters, such as
// QnGameThirdSDKSwitchUser, is declared by hand.
#define QN_NATIVE(name, ...) void name(JNIEnv*, jclass, __VA_ARGS__);
// JNI derives the C name of a native method from package, class and method, joined by underscores.
// The macro pastes the method onto that prefix, and the same macro later supplies the function's
// address for registration.
#define THIRD(method) Java_net_harrowfen_third_QnGameThirdSDKCallBack_##method
#define OFFICAL(method) Java_net_harrowfen_offical_QnGameOfficalSDKCallBack_##method
QN_NATIVE(THIRD(QnGameThirdSDKLoginCallBack), jint, jstring, jint)
QN_NATIVE(THIRD(QnGameThirdSDKPayCallBack), jint, jstring, jfloat, jint, jstring)
QN_NATIVE(THIRD(QnGameThirdSDKorderVIPCallBack), jint, jstring, jint)
void THIRD(QnGameThirdSDKSwitchUser)(JNIEnv*, jclass);
QN_NATIVE(OFFICAL(QnGameOfficalSDKRegistCallBack), jint, jstring)
QN_NATIVE(OFFICAL(QnGameOfficalSDKLoginCallBack), jint, jstring, jstring)
QN_NATIVE(OFFICAL(QnGameOfficalSDKPayCallBack), jint, jstring, jint)
#define QPLUS(method) Java_net_harrowfen_third_QPlus_QnGameThirdQPlusCallBack_##method
QN_NATIVE(QPLUS(loginCallback), jint)
QN_NATIVE(QPLUS(singleChatCallback), jint, jlong, jint, jstring, jstring, jstring, jstring)
QN_NATIVE(QPLUS(roomChatCallback), jint, jlong, jint, jstring, jstring, jstring, jstring)
QN_NATIVE(QPLUS(onProgressUpdate), jstring, jfloat)
}

namespace {

// One native method as RegisterNatives needs it. The signature has to agree with the C declaration
// above, since nothing compares the two once the function has become a plain pointer.
struct Native {
    const char* name;
    const char* signature;
    void* function;
};

// The class's native methods are the library's functions (the harness's VM does not
// look into this executable by itself).
jclass callBackClass(JNIEnv* env, const char* className, const std::vector<Native>& natives) {
    // Null is returned when the class is not found or a method does not match it, with the Java
    // exception left for the caller to report. On success the caller owns the local reference.
    jclass type = env->FindClass(className);
    if (!type)
        return nullptr;
    std::vector<JNINativeMethod> methods;
    // JNINativeMethod has non-const char pointers in its definition, hence the casts. The texts
    // are string literals and outlive the registration.
    for (const Native& n : natives)
        methods.push_back({const_cast<char*>(n.name), const_cast<char*>(n.signature), n.function});
    if (env->RegisterNatives(type, methods.data(), static_cast<jint>(methods.size())) != JNI_OK)
        return nullptr;
    return type;
}

// What the main thread's frame pump does with the queue.
void pumpMainThread() {
    // The runs are taken out of the queue in one go and executed afterwards, so a run that posts
    // another would leave it for the next pump.
    std::vector<QnNsThread::QnIRun*> runs;
    QnNsThread::QnMainRunQueue::takeAll(runs);
    for (QnNsThread::QnIRun* run : runs) {
        run->run();
        // Taking a run from the queue passes its reference to the taker, so it is released here,
        // after its work is done.
        run->release();
    }
}

// Runs a static void method of the stand-in; a Java exception stays pending for the test.
template <typename... Args>
void fire(JNIEnv* env, jclass type, const char* name, const char* signature, Args... args) {
    // JNI forbids most calls while an exception is pending. Skipping the later ones keeps the
    // first failure intact until the test reads it with takeException.
    if (env->ExceptionCheck())
        return;
    // An unknown name or signature gives null and leaves an exception pending, which the test then
    // finds. The arguments travel as C varargs, so their types must fit the signature exactly.
    jmethodID method = env->GetStaticMethodID(type, name, signature);
    if (method)
        env->CallStaticVoidMethod(type, method, args...);
}

TEST(BridgeCallbacks, AnswersFromAJavaThreadReachTheirHandlersOnTheMainThread) {
    std::string error;
    JNIEnv* env = jvm::env(&error);
    ASSERT_NE(env, nullptr) << error;
    // Shared by the methods that take a code, a text and an int and return nothing.
    const char* const codeTextInt = "(ILjava/lang/String;I)V";
    jclass third =
        callBackClass(env, "net/harrowfen/third/QnGameThirdSDKCallBack",
                      {{"QnGameThirdSDKLoginCallBack", codeTextInt,
                        reinterpret_cast<void*>(THIRD(QnGameThirdSDKLoginCallBack))},
                       {"QnGameThirdSDKPayCallBack", "(ILjava/lang/String;FILjava/lang/String;)V",
                        reinterpret_cast<void*>(THIRD(QnGameThirdSDKPayCallBack))},
                       {"QnGameThirdSDKorderVIPCallBack", codeTextInt,
                        reinterpret_cast<void*>(THIRD(QnGameThirdSDKorderVIPCallBack))},
                       {"QnGameThirdSDKSwitchUser", "()V",
                        reinterpret_cast<void*>(THIRD(QnGameThirdSDKSwitchUser))}});
    ASSERT_NE(third, nullptr) << jvm::takeException(env);
    jclass offical =
        callBackClass(env, "net/harrowfen/offical/QnGameOfficalSDKCallBack",
                      {{"QnGameOfficalSDKRegistCallBack", "(ILjava/lang/String;)V",
                        reinterpret_cast<void*>(OFFICAL(QnGameOfficalSDKRegistCallBack))},
                       {"QnGameOfficalSDKLoginCallBack", "(ILjava/lang/String;Ljava/lang/String;)V",
                        reinterpret_cast<void*>(OFFICAL(QnGameOfficalSDKLoginCallBack))},
                       {"QnGameOfficalSDKPayCallBack", codeTextInt,
                        reinterpret_cast<void*>(OFFICAL(QnGameOfficalSDKPayCallBack))}});
    ASSERT_NE(offical, nullptr) << jvm::takeException(env);

    // An int, a long and an int followed by four strings, the same for single and room messages.
    // It must match the jint, jlong, jint and four jstring parameters of the declarations.
    const char* const chat = "(IJILjava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                             "Ljava/lang/String;)V";
    jclass qplus = callBackClass(
        env, "net/harrowfen/third/QPlus/QnGameThirdQPlusCallBack",
        {{"loginCallback", "(I)V", reinterpret_cast<void*>(QPLUS(loginCallback))},
         {"singleChatCallback", chat, reinterpret_cast<void*>(QPLUS(singleChatCallback))},
         {"roomChatCallback", chat, reinterpret_cast<void*>(QPLUS(roomChatCallback))},
         {"onProgressUpdate", "(Ljava/lang/String;F)V",
          reinterpret_cast<void*>(QPLUS(onProgressUpdate))}});
    ASSERT_NE(qplus, nullptr) << jvm::takeException(env);

    ScriptTestEngine script;
    // answer(name) makes a handler that appends its name and its arguments, separated by spaces,
    // to the list. A nil among them would make table.concat raise an error, so absent texts have
    // to arrive as empty strings. A user switch answers no request and is therefore received by a
    // global function of fixed name, which records how many arguments it got.
    ASSERT_EQ(script.run("seen = {}\n"
                         "function answer(name) return function(...)\n"
                         "  seen[#seen + 1] = name .. ' ' .. table.concat({...}, ' ') end end\n"
                         "function ThirdSDKSwitchUser(...) seen[#seen + 1] = 'switch ' .. "
                         "select('#', ...) end"),
              "");
    // The requests go through the script bindings, as the game makes them.
    ASSERT_EQ(script.run("QnGameThirdSDK:QnGameThirdSDKLogin(answer('login'))\n"
                         "QnGameThirdSDK:QnGameThirdSDKPay(1, 2, 3, 'a', 'b', 'c', nil, "
                         "answer('pay'))\n"
                         "QnGameThirdSDK:QnGameThirdSDKorderVIP(answer('vip'))\n"
                         "QnGameOfficalSDK:QnGameOfficalSDKRegist('u', 'p', answer('oregist'))\n"
                         "QnGameOfficalSDK:QnGameOfficalSDKLogin('u', 'p', answer('ologin'))\n"
                         "QnGameOfficalSDK:QnGameOfficalSDKPay(1, 2, 't', answer('opay'))\n"
                         "QnGameThirdQPlus:login('me', answer('clogin'))\n"
                         "QnGameThirdQPlus:setNewMsgListener(answer('single'), answer('room'))\n"
                         "QnGameThirdQPlus:downloadRes('v.amr', 'dir', answer('res'))"),
              "");

    jstring text = env->NewStringUTF("ok");
    fire(env, third, "loginFromThread", codeTextInt, 0, text, 42);
    // The 2.5 is a double on purpose: varargs promote float to double, and JNI expects an F
    // argument in that form. The last argument is null and reaches the script as an empty text.
    fire(env, third, "payFromThread", "(ILjava/lang/String;FILjava/lang/String;)V", 1, text, 2.5, 6,
         nullptr);
    // The null text lies between two numbers here, so it shows as two spaces in a row in "vip -1
    // 7".
    fire(env, third, "orderVIPFromThread", codeTextInt, -1, nullptr, 7);
    fire(env, third, "switchUserFromThread", "()V");
    fire(env, offical, "registFromThread", "(ILjava/lang/String;)V", 3, text);
    fire(env, offical, "loginFromThread", "(ILjava/lang/String;Ljava/lang/String;)V", 4, text,
         text);
    fire(env, offical, "payFromThread", codeTextInt, 5, text, 9);
    fire(env, qplus, "fireAllFromThread", "()V");
    // The fire calls do not report failures themselves. An exception from one of them would still
    // be pending and appear here.
    ASSERT_EQ(jvm::takeException(env), "");
    // The answers are waiting in the main queue at this point. A callback that entered the script
    // engine directly from its Java thread would already have added to the list.
    EXPECT_EQ(script.eval("#seen"), "0") << "nothing reaches the scripts off the main thread";

    script.withState([](lua_State*) { pumpMainThread(); });
    // Entries stand in the order in which the answers were fired. The pay answer has a leading 2
    // that was not among the values fired, followed by the code 1. The single chat's 4294967296 is
    // 2^32, which would come out as 0 if the long were cut to 32 bits on its way.
    EXPECT_EQ(script.eval("table.concat(seen, '|')"),
              "login 0 ok 42|pay 2 1 ok 2.5 6 |vip -1  7|switch 0|oregist 3 ok|ologin 4 ok ok|opay "
              "5 ok 9|"
              "clogin 8|single 1 4294967296 2 from to hi |room 3 -9 4 a b c d|res v.amr 0.25");
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(third);
    env->DeleteLocalRef(offical);
    env->DeleteLocalRef(qplus);
}

// A request's handler replaces the one the slot held, which goes back to the script
// engine; storing the same handler again keeps it.
TEST(BridgeCallbacks, AReplacedHandlerIsReleased) {
    ScriptTestEngine script;
    // Handlers are indexes into the Lua registry. The entry is pushed, tested and popped again,
    // which leaves the stack as it was; once a handler is released, its entry no longer holds a
    // function.
    auto isFunction = [&script](int handler) {
        bool function = false;
        script.withState([&](lua_State* L) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
            function = lua_isfunction(L, -1);
            lua_pop(L, 1);
        });
        return function;
    };
    // Two functions that read the same are still two objects with two handlers, so releasing one
    // leaves the other usable.
    const int first = script.handler("function() end");
    const int second = script.handler("function() end");
    QnGameThirdSDKName::QnGameThirdSDK::QnGameThirdSDKLogin(first);
    // The slot already holds this handler. Releasing the old value without comparing it to the new
    // one would free the function that is about to be kept.
    QnGameThirdSDKName::QnGameThirdSDK::QnGameThirdSDKLogin(first);
    EXPECT_TRUE(isFunction(first));
    QnGameThirdSDKName::QnGameThirdSDK::QnGameThirdSDKLogin(second);
    // Storing the second handler gives the first back to the engine, while the second stays valid
    // for the answer to come.
    EXPECT_FALSE(isFunction(first));
    EXPECT_TRUE(isFunction(second));
}

} // namespace
