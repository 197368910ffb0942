#pragma once
// The engine's asynchronous HTTP client. Requests are sent from the main thread and run
// together on one worker thread; their write and completion callbacks are delivered on
// the main thread, by the director's scheduler, every frame. TLS certificates are always
// verified.
#include <memory>
#include <set>
#include <vector>

namespace stage {

class HttpRequest;
class HttpWorker;
class Ref;
struct HttpEvent;
struct HttpTransfer;

class HttpClient {
public:
    // Main thread. The first call starts the worker and the per-frame delivery.
    static HttpClient* getInstance();
    // Stops the worker; requests still running are dropped without callbacks.
    static void destroyInstance();

    // Starts request (retained until its completion is delivered). The timeouts in force
    // now apply to it.
    void send(HttpRequest* request);

    // Longest wait for the connection, seconds.
    void setTimeoutForConnect(int seconds) { m_connectTimeout = seconds; }
    int getTimeoutForConnect() const { return m_connectTimeout; }
    // Longest time a whole request may take, seconds.
    void setTimeoutForRead(int seconds) { m_readTimeout = seconds; }
    int getTimeoutForRead() const { return m_readTimeout; }

    // Delivers the chunks and completions reported so far. Run every frame.
    void dispatchResponses();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient();
    void deliver(HttpEvent& event);
    static void drop(HttpTransfer* transfer);

    // Defaults until a caller sets its own.
    int m_connectTimeout = 30;
    int m_readTimeout = 60;
    std::unique_ptr<HttpWorker> m_worker;
    Ref* m_pPump;
    std::set<HttpTransfer*> m_inFlight;
    std::vector<HttpEvent> m_events;
};

} // namespace stage
