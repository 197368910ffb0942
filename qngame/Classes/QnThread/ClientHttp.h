#pragma once
// Script HTTP requests: one object per request carries the script handler, which is
// called on the main thread with the status code and the body text. The handler is the
// object's and is released with it.
#include "stage/base/Ref.h"

#include <string>

namespace stage {
class HttpClient;
class HttpRequest;
class HttpResponse;
} // namespace stage

class ClientHttp : public stage::Ref {
public:
    explicit ClientHttp(int handler) : m_nHandler(handler) {}
    ~ClientHttp() override;

    // The completion of the request, on the main thread.
    virtual void onHttpRequestCompleted(stage::HttpClient* client, stage::HttpResponse* response);
    // Calls the handler with (code, data).
    virtual void executeFunction(int code, const char* data);

    // A GET of url; connect and read timeouts of the client become 30 seconds each.
    static void doGet(const char* url, int handler);
    // A POST of url with the length bytes at data as its body (none when data is null).
    static void doPost(const char* url, int handler, char* data, int length);
    // doPost as scripts call it: the body is the first length bytes of the text data; a
    // length past its end sends the whole text, a negative one (or not a number) none.
    static void doPostText(const char* url, int handler, const char* data, double length);
    // The first IPv4 address of this host's name as dotted text, "0" when it has none.
    static std::string getLocalIp();

private:
    static void send(ClientHttp* target, stage::HttpRequest* request);

    int m_nHandler;
};
