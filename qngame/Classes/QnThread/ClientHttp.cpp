/*
 * Sends HTTP requests for scripts and hands the outcome back to a script handler. doGet and doPost
 * each pair a new ClientHttp carrying the handler with a new request, and the private send passes
 * both on to the HTTP client; doPostText first turns a script's length into a checked byte count.
 * On completion the status code and the body go through executeFunction to the handler, which is
 * removed when the object dies.
 */
#include "QnThread/ClientHttp.h"

#include "stage/network/HttpClient.h"
#include "stage/network/HttpRequest.h"
#include "stage/network/HttpResponse.h"
#include "stage/platform/Log.h"
#include "stage/script/ScriptEngine.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <unistd.h>

namespace {
// What doGet gives both timeouts of the client, in seconds.
constexpr int kGetTimeoutSeconds = 30;

stage::ScriptEngine* scriptEngine() {
    return stage::ScriptEngineManager::sharedManager()->getScriptEngine();
}
} // namespace

ClientHttp::~ClientHttp() {
    stage::ScriptEngine* engine = scriptEngine();
    // A handler of 0 counts as none; without an engine there is nothing to remove it from.
    if (m_nHandler && engine)
        engine->removeLuaHandler(m_nHandler);
}

// Takes over the caller's reference to both objects, so the caller must not use either pointer
// afterwards.
void ClientHttp::send(ClientHttp* target, stage::HttpRequest* request) {
    request->setResponseCallback(target, httpresponse_selector(ClientHttp::onHttpRequestCompleted));
    stage::HttpClient::getInstance()->send(request);
    // The request holds both now.
    request->release();
    target->release();
}

void ClientHttp::doGet(const char* url, int handler) {
    stage::logPrint(stage::LOG_DEBUG, "TAG", "HttpRequest ClientHttp::doGet1");
    auto* target = new ClientHttp(handler);
    auto* request = new stage::HttpRequest();
    request->setUrl(url);
    request->setRequestType(stage::HttpRequest::Type::kGet);
    stage::logPrint(stage::LOG_DEBUG, "TAG", "HttpRequest ClientHttp::doGet2, %s", url ? url : "");
    stage::HttpClient* client = stage::HttpClient::getInstance();
    // These are settings of the client rather than of this one request; doPost sets none of its
    // own.
    client->setTimeoutForConnect(kGetTimeoutSeconds);
    client->setTimeoutForRead(kGetTimeoutSeconds);
    stage::logPrint(stage::LOG_DEBUG, "TAG", "HttpRequest ClientHttp::doGet3");
    send(target, request);
    stage::logPrint(stage::LOG_DEBUG, "TAG", "HttpRequest ClientHttp::doGet4");
}

void ClientHttp::doPost(const char* url, int handler, char* data, int length) {
    auto* target = new ClientHttp(handler);
    auto* request = new stage::HttpRequest();
    request->setUrl(url);
    request->setRequestType(stage::HttpRequest::Type::kPost);
    // A length of 0 sends no body and logs nothing; a negative one with data is logged below.
    if (data && length > 0)
        request->setRequestData(data, static_cast<size_t>(length));
    if (data && length < 0)
        stage::logPrint(stage::LOG_ERROR, "TAG", "ClientHttp::doPost: length %d, no body sent",
                        length);
    send(target, request);
}

void ClientHttp::doPostText(const char* url, int handler, const char* data, double length) {
    const size_t available = data ? std::strlen(data) : 0;
    size_t size = 0;
    // Written as a negation so that NaN, for which the comparison is false, lands here with the
    // negative lengths.
    if (!(length >= 0)) {
        stage::logPrint(stage::LOG_ERROR, "TAG", "ClientHttp::doPost: length %g, no body sent",
                        length);
    } else if (length > static_cast<double>(available)) {
        stage::logPrint(stage::LOG_ERROR, "TAG",
                        "ClientHttp::doPost: length %g beyond the %zu bytes given, those sent",
                        length, available);
        size = available;
    } else {
        // The value now lies between 0 and available, so the conversion is well defined. It drops
        // a fraction: 5.9 with a 10-byte text sends 5 bytes.
        size = static_cast<size_t>(length);
    }
    doPost(url, handler, const_cast<char*>(data), static_cast<int>(size));
}

void ClientHttp::onHttpRequestCompleted(stage::HttpClient* client, stage::HttpResponse* response) {
    (void)client;
    stage::logPrint(stage::LOG_DEBUG, "TAG", "onHttpRequestCompleted");
    if (!response)
        return;
    const std::vector<char>& body = *response->getResponseData();
    // The string supplies the closing zero that the body's bytes need not have. A zero byte inside
    // the body ends the text the handler gets.
    const std::string text(body.begin(), body.end());
    executeFunction(static_cast<int>(response->getResponseCode()), text.c_str());
}

void ClientHttp::executeFunction(int code, const char* data) {
    stage::ScriptEngine* engine = scriptEngine();
    if (!engine)
        return;
    // On the thread that runs the frame, the only one that calls handlers; the collector
    // thread, which also takes the script lock, leaves the stack as it found it. So the pushes
    // reach the call without a hold of the lock across them.
    engine->pushIntegerToLuaStack(code);
    engine->pushStringToLuaStack(data);
    // The 2 counts the values pushed above: first the code, then the data.
    engine->executeFunctionByHandler(m_nHandler, 2);
}

std::string ClientHttp::getLocalIp() {
    char name[256] = {0};
    std::string address = "0";
    // Passing one byte less than the array keeps its last zero, since a truncated name may come
    // back unterminated.
    if (gethostname(name, sizeof(name) - 1) == 0) {
        const hostent* host = gethostbyname(name);
        if (host && host->h_addrtype == AF_INET && host->h_addr_list[0]) {
            char text[INET_ADDRSTRLEN];
            if (inet_ntop(AF_INET, host->h_addr_list[0], text, sizeof(text)))
                address = text;
        }
    }
    stage::logPrint(stage::LOG_DEBUG, "TAG", "Address:%s\n", address.c_str());
    return address;
}
