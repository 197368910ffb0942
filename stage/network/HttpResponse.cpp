/*
 * Keeps the request alive for as long as the response that answers it.
 */
#include "stage/network/HttpResponse.h"

#include "stage/network/HttpRequest.h"

namespace stage {

HttpResponse::HttpResponse(HttpRequest* request) : m_pRequest(retained(request)) {}

HttpResponse::~HttpResponse() {
    releaseAndClear(m_pRequest);
}

} // namespace stage
