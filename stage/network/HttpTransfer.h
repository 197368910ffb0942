#pragma once
// What the HTTP client's worker thread knows of one request, and what it reports back.
// A transfer is filled on the main thread before it is handed over and only read by the
// worker afterwards; the worker never touches reference-counted objects.
#include <string>
#include <vector>

namespace stage {

class HttpResponse;

struct HttpTransfer {
    bool post = false;
    std::string url;
    std::vector<char> data;
    std::vector<std::string> headers;
    std::string range;
    // The body goes out chunk by chunk instead of being kept.
    bool streamed = false;
    long connectTimeoutSeconds = 0;
    long readTimeoutSeconds = 0;

    // Main thread only.
    HttpResponse* response = nullptr;
};

struct HttpEvent {
    enum Kind { kChunk, kDone };
    Kind kind = kDone;
    HttpTransfer* transfer = nullptr;
    std::vector<char> bytes; // the chunk, or the whole body of an unstreamed transfer
    long code = 0;
    long long totalLength = -1;
    double speed = 0;
    bool succeed = false; // kDone: the transfer completed
    std::string error;    // kDone: why it did not
};

} // namespace stage
