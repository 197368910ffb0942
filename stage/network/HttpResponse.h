#pragma once
// The answer to an HttpRequest, filled on the main thread as chunks and the completion
// arrive.
#include "stage/base/Ref.h"

#include <string>
#include <vector>

namespace stage {

class HttpRequest;

class HttpResponse : public Ref {
public:
    // Retains request.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return m_pRequest; }
    // Whether the transfer completed (whatever its status code).
    bool isSucceed() const { return m_bSucceed; }
    // The HTTP status code; 0 while none was received (a failed connection keeps 0).
    long getResponseCode() const { return m_nResponseCode; }
    // The body, when the request has no write callback.
    std::vector<char>* getResponseData() { return &m_data; }
    // Why the transfer failed, empty when it did not.
    const std::string& getErrorBuffer() const { return m_error; }
    // Bytes the server announced for this response's body (after a range: the rest),
    // -1 while unknown.
    long long getTotalLength() const { return m_nTotalLength; }
    // Average download speed so far, bytes per second.
    double getSpeed() const { return m_fSpeed; }

    void setSucceed(bool succeed) { m_bSucceed = succeed; }
    void setResponseCode(long code) { m_nResponseCode = code; }
    void setErrorBuffer(const std::string& error) { m_error = error; }
    void setTotalLength(long long length) { m_nTotalLength = length; }
    void setSpeed(double speed) { m_fSpeed = speed; }

private:
    HttpRequest* m_pRequest;
    bool m_bSucceed = false;
    long m_nResponseCode = 0;
    std::vector<char> m_data;
    std::string m_error;
    long long m_nTotalLength = -1;
    double m_fSpeed = 0;
};

} // namespace stage
