/*
 * Manages the two callback targets of a request: each setter stores a retained target with its
 * selector, and the destructor releases both.
 */
#include "stage/network/HttpRequest.h"

namespace stage {

HttpRequest::~HttpRequest() {
    releaseAndClear(m_pTarget);
    releaseAndClear(m_pWriteTarget);
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    assignRetained(m_pTarget, target);
    m_pSelector = selector;
}

void HttpRequest::setWriteCallback(Ref* target, SEL_HttpWrite selector) {
    assignRetained(m_pWriteTarget, target);
    m_pWriteSelector = selector;
}

} // namespace stage
