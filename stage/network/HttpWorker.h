#pragma once
// The HTTP client's worker thread: runs every transfer at once on libcurl's multi
// interface and reports chunks and completions as events for the main thread.
#include "stage/base/Thread.h"
#include "stage/network/HttpTransfer.h"

#include <atomic>
#include <mutex>
#include <vector>

typedef void CURLM;

namespace stage {

class HttpWorker : public Thread {
public:
    HttpWorker();
    // Stops the thread; transfers still running are abandoned without events.
    ~HttpWorker() override;

    // Any thread: the transfer starts at the worker's next turn.
    void add(HttpTransfer* transfer);
    // Any thread: moves the events reported so far into events (cleared first).
    void takeEvents(std::vector<HttpEvent>& events);

    void execute() override;

    // Called by the transfer callbacks on the worker thread.
    void report(HttpEvent&& event);

private:
    struct Active;
    void startIncoming(std::vector<Active*>& active);
    void finishDone(std::vector<Active*>& active);

    CURLM* m_multi;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<HttpTransfer*> m_incoming;
    std::vector<HttpEvent> m_events;
};

} // namespace stage
