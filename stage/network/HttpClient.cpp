/*
 * Carries requests from the main thread to the worker and their results back. send() copies what
 * the worker needs into an HttpTransfer and hands it over; each frame the scheduler ticks
 * HttpPump, which collects the worker's events and delivers them to the callbacks. m_inFlight
 * holds the transfers whose completion has not been delivered, and they are freed either on
 * delivery or in the destructor.
 */
#include "stage/network/HttpClient.h"

#include "stage/base/Selector.h"
#include "stage/director/Director.h"
#include "stage/network/HttpRequest.h"
#include "stage/network/HttpResponse.h"
#include "stage/network/HttpTransfer.h"
#include "stage/network/HttpWorker.h"
#include "stage/scheduler/Scheduler.h"

#include <curl/curl.h>

namespace stage {
namespace {
HttpClient* s_client = nullptr;

// Runs the client's delivery from the scheduler.
class HttpPump : public Ref {
public:
    explicit HttpPump(HttpClient* client) : m_pClient(client) {}
    void tick(float dt) {
        (void)dt;
        m_pClient->dispatchResponses();
    }

private:
    HttpClient* m_pClient;
};
} // namespace

HttpClient* HttpClient::getInstance() {
    if (!s_client) {
        // Done before the constructor starts the worker thread, because libcurl's global setup
        // should precede its use by other threads.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        s_client = new HttpClient();
    }
    return s_client;
}

void HttpClient::destroyInstance() {
    delete s_client;
    s_client = nullptr;
}

HttpClient::HttpClient() : m_worker(new HttpWorker()), m_pPump(new HttpPump(this)) {
    m_worker->init();
    m_worker->start();
    Director::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(HttpPump::tick),
                                                                 m_pPump, 0, false);
}

HttpClient::~HttpClient() {
    // Ends the ticks before the pump and the worker go away. The worker must be gone before the
    // transfers are deleted, since it reads them.
    Director::sharedDirector()->getScheduler()->unscheduleAllForTarget(m_pPump);
    m_pPump->release();
    m_worker.reset();
    for (HttpTransfer* transfer : m_inFlight)
        drop(transfer);
}

void HttpClient::drop(HttpTransfer* transfer) {
    // The response holds the request, which in turn holds the callback targets, so this may free
    // all of them.
    transfer->response->release();
    delete transfer;
}

void HttpClient::send(HttpRequest* request) {
    auto* transfer = new HttpTransfer();
    transfer->post = request->getRequestType() == HttpRequest::Type::kPost;
    transfer->url = request->getUrl();
    transfer->data = request->getRequestData();
    transfer->headers = request->getHeaders();
    transfer->range = request->getRange();
    transfer->streamed = request->getWriteTarget() != nullptr;
    transfer->connectTimeoutSeconds = m_connectTimeout;
    transfer->readTimeoutSeconds = m_readTimeout;
    transfer->response = new HttpResponse(request);
    m_inFlight.insert(transfer);
    // Comes last: from here on the worker may read the transfer, so its fields must be complete.
    m_worker->add(transfer);
}

void HttpClient::dispatchResponses() {
    m_worker->takeEvents(m_events);
    for (HttpEvent& event : m_events)
        deliver(event);
    m_events.clear();
}

void HttpClient::deliver(HttpEvent& event) {
    HttpTransfer* transfer = event.transfer;
    HttpResponse* response = transfer->response;
    HttpRequest* request = response->getHttpRequest();
    response->setResponseCode(event.code);
    response->setTotalLength(event.totalLength);
    response->setSpeed(event.speed);
    // A chunk leaves the transfer in flight, as more chunks or the completion follow.
    if (event.kind == HttpEvent::kChunk) {
        callSelector(request->getWriteTarget(), request->getWriteSelector(), this, response,
                     event.bytes.data(), event.bytes.size());
        return;
    }
    response->setSucceed(event.succeed);
    response->setErrorBuffer(event.error);
    response->getResponseData()->swap(event.bytes);
    // Removed from the set before it is deleted, so the destructor cannot free it a second time.
    m_inFlight.erase(transfer);
    if (request->getTarget() && request->getSelector())
        callSelector(request->getTarget(), request->getSelector(), this, response);
    // Only after the callback, which still uses the response. A receiver that wants to keep the
    // response must retain it.
    drop(transfer);
}

} // namespace stage
