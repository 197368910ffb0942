/*
 * Sends a GET through the engine's HTTP client and logs how it ended. The static entry point
 * creates a node just to receive the callback, and the result goes no further than the log.
 */
#include "bridges/CollectUserData.h"

#include "stage/network/HttpClient.h"
#include "stage/network/HttpRequest.h"
#include "stage/network/HttpResponse.h"
#include "stage/platform/Log.h"

using namespace stage;

namespace {
const char* const kTag = "TAG";
constexpr int kReadTimeoutSeconds = 5;
} // namespace

void CollectUserData::UserDataCollect(const char* url) {
    if (!url || !*url) {
        logPrint(LOG_ERROR, kTag, "UserDataCollect: no URL");
        return;
    }
    // The request keeps its target, a node of its own, until the answer is delivered.
    auto* target = new CollectUserData();
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::kGet);
    request->setUrl(url);
    request->setResponseCallback(target,
                                 httpresponse_selector(CollectUserData::onHttpRequestCompleted));
    HttpClient* client = HttpClient::getInstance();
    // Set on the client and not on the request, so it is not limited to this one GET.
    client->setTimeoutForRead(kReadTimeoutSeconds);
    client->send(request);
    // Gives up the references that new left here. This must follow setting the callback and
    // sending, which use both objects.
    request->release();
    target->release();
}

void CollectUserData::sendUserDataCollect(int kind, int step) {
    logPrint(LOG_DEBUG, kTag, "sendUserDataCollect kind %d step %d", kind, step);
}

void CollectUserData::onHttpRequestCompleted(HttpClient*, HttpResponse* response) {
    // A missing response counts as failure, and so does another success status such as 204.
    if (response && response->getResponseCode() == 200)
        logPrint(LOG_DEBUG, kTag, "UserDataCollectCallback success\n");
    else
        logPrint(LOG_DEBUG, kTag, "UserDataCollectCallback faild\n");
}
