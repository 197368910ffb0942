/*
 * Runs libcurl transfers on one thread and turns their progress into a queue of events. add queues
 * a transfer and wakes the loop in execute, which starts what is queued, lets curl move data and
 * collects what has finished. Two vectors cross the thread boundary, m_incoming inward and
 * m_events outward, both under m_mutex; the list of Active objects belongs to execute alone.
 */
#include "stage/network/HttpWorker.h"

#include "stage/base/Assert.h"

#include <algorithm>
#include <curl/curl.h>

namespace stage {
namespace {
// Longest wait for socket activity before the worker looks at its queue again; new
// transfers and the stop request wake it at once anyway.
constexpr int kPollMillis = 1000;
constexpr long kMaxRedirects = 5;
} // namespace

// Lives on the heap because curl holds its address, as the private pointer and as the write
// callback's argument, until close has run.
struct HttpWorker::Active {
    Active(HttpWorker* w, HttpTransfer* t) : worker(w), transfer(t), easy(curl_easy_init()) {}

    HttpWorker* worker;
    HttpTransfer* transfer;
    CURL* easy;
    curl_slist* headers = nullptr;
    std::vector<char> body;
    char error[CURL_ERROR_SIZE] = {0};

    // Asks the handle for its figures at the moment of the call, so a chunk carries the speed so
    // far. The length is -1 when curl does not know it.
    HttpEvent event(HttpEvent::Kind kind) {
        HttpEvent e;
        e.kind = kind;
        e.transfer = transfer;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &e.code);
        curl_off_t total = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        e.totalLength = total;
        curl_off_t speed = 0;
        curl_easy_getinfo(easy, CURLINFO_SPEED_DOWNLOAD_T, &speed);
        e.speed = static_cast<double>(speed);
        return e;
    }

    // The order matters: an easy handle has to leave the multi handle before it is cleaned up, and
    // curl uses the header list without copying it, so the list is freed last.
    void close(CURLM* multi) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto* active = static_cast<Active*>(self);
        const size_t n = size * count;
        // A streamed transfer leaves body empty, so its kDone event carries no bytes; otherwise
        // kDone carries the whole body.
        if (active->transfer->streamed) {
            HttpEvent e = active->event(HttpEvent::kChunk);
            e.bytes.assign(data, data + n);
            active->worker->report(std::move(e));
        } else {
            active->body.insert(active->body.end(), data, data + n);
        }
        return n;
    }
};

HttpWorker::HttpWorker() : m_multi(curl_multi_init()) {
    STAGE_ASSERT(m_multi, "curl_multi_init failed");
}

HttpWorker::~HttpWorker() {
    // The flag is set before the wake-up so that the loop sees it once the poll returns. The join
    // keeps the multi handle alive while execute still closes its transfers on it.
    m_stop = true;
    curl_multi_wakeup(m_multi);
    join();
    curl_multi_cleanup(m_multi);
}

void HttpWorker::add(HttpTransfer* transfer) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_incoming.push_back(transfer);
    }
    curl_multi_wakeup(m_multi);
}

void HttpWorker::report(HttpEvent&& event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(std::move(event));
}

void HttpWorker::takeEvents(std::vector<HttpEvent>& events) {
    // Clearing first gives the worker an empty vector in the swap, so no event is handed out
    // twice.
    events.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    events.swap(m_events);
}

void HttpWorker::startIncoming(std::vector<Active*>& active) {
    std::vector<HttpTransfer*> incoming;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        incoming.swap(m_incoming);
    }
    for (HttpTransfer* transfer : incoming) {
        auto* a = new Active(this, transfer);
        CURL* easy = a->easy;
        STAGE_ASSERT(easy, "curl_easy_init failed");
        curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, a);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, a->error);
        // Signals cannot serve timeouts on a thread of a bigger program.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, transfer->connectTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, transfer->readTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        // Certificates are always checked: the update server's packages are run.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Active::write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, a);
        for (const std::string& header : transfer->headers)
            a->headers = curl_slist_append(a->headers, header.c_str());
        if (a->headers)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, a->headers);
        if (!transfer->range.empty())
            curl_easy_setopt(easy, CURLOPT_RANGE, transfer->range.c_str());
        if (transfer->post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(transfer->data.size()));
            // curl keeps this pointer instead of copying the bytes, so the transfer's data must
            // stay in place until the transfer has ended.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->data.data());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        curl_multi_add_handle(m_multi, easy);
        active.push_back(a);
    }
}

void HttpWorker::finishDone(std::vector<Active*>& active) {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Active* a = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &a);
        // The message is read out before close, because removing the handle from the multi handle
        // invalidates it.
        HttpEvent e = a->event(HttpEvent::kDone);
        e.succeed = message->data.result == CURLE_OK;
        if (!e.succeed)
            e.error = a->error[0] ? a->error : curl_easy_strerror(message->data.result);
        e.bytes.swap(a->body);
        report(std::move(e));
        a->close(m_multi);
        active.erase(std::find(active.begin(), active.end(), a));
        delete a;
    }
}

void HttpWorker::execute() {
    std::vector<Active*> active;
    while (!m_stop) {
        startIncoming(active);
        int running = 0;
        curl_multi_perform(m_multi, &running);
        finishDone(active);
        // curl remembers a wake-up sent while the loop was busy, so a transfer added after
        // startIncoming makes this poll return at once instead of waiting out the interval.
        curl_multi_poll(m_multi, nullptr, 0, kPollMillis, nullptr);
    }
    for (Active* a : active) {
        a->close(m_multi);
        delete a;
    }
}

} // namespace stage
