#pragma once
// One HTTP request for the engine's HTTP client: method, URL, body, headers, an
// optional byte range, and the callbacks that receive the response on the main thread.
// The client retains the request and the callback target until the completion is
// delivered.
#include "stage/base/Ref.h"

#include <cstddef>
#include <string>
#include <vector>

namespace stage {

class HttpClient;
class HttpResponse;

// Completion: once per request.
using SEL_HttpResponse = void (Ref::*)(HttpClient* client, HttpResponse* response);
// Body chunk, as it arrives; the response carries the code, speed and total length so far.
using SEL_HttpWrite = void (Ref::*)(HttpClient* client, HttpResponse* response, const char* data,
                                    size_t size);
#define httpresponse_selector(SEL) (static_cast<::stage::SEL_HttpResponse>(&SEL))
#define httpwrite_selector(SEL) (static_cast<::stage::SEL_HttpWrite>(&SEL))

class HttpRequest : public Ref {
public:
    enum class Type { kGet, kPost };

    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setUrl(const char* url) { m_url = url ? url : ""; }
    const std::string& getUrl() const { return m_url; }
    // The body of a POST (copied).
    void setRequestData(const char* data, size_t size) { m_data.assign(data, data + size); }
    const std::vector<char>& getRequestData() const { return m_data; }
    // Extra header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    // A byte range such as "744-" (from byte 744 to the end); empty for the whole body.
    void setRange(const std::string& range) { m_range = range; }
    const std::string& getRange() const { return m_range; }
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }

    // target is retained.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    // With a write callback the body goes to it chunk by chunk and is not kept in the
    // response. target is retained.
    void setWriteCallback(Ref* target, SEL_HttpWrite selector);

    Ref* getTarget() const { return m_pTarget; }
    SEL_HttpResponse getSelector() const { return m_pSelector; }
    Ref* getWriteTarget() const { return m_pWriteTarget; }
    SEL_HttpWrite getWriteSelector() const { return m_pWriteSelector; }

private:
    Type m_type = Type::kGet;
    std::string m_url;
    std::vector<char> m_data;
    std::vector<std::string> m_headers;
    std::string m_range;
    std::string m_tag;
    Ref* m_pTarget = nullptr;
    SEL_HttpResponse m_pSelector = nullptr;
    Ref* m_pWriteTarget = nullptr;
    SEL_HttpWrite m_pWriteSelector = nullptr;
};

} // namespace stage
