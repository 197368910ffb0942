/*
 * Binds both factories to their pthread classes; the caller must release() each object.
 */
#include "QnThread/QnSync.h"

#include "QnThread/QnEventPthread.h"
#include "QnThread/QnMutexPthread.h"

namespace QnSync {

QnIEvent* qnQueryEvent() {
    return new QnEventPthread();
}

QnIMutex* qnQueryMutex() {
    return new QnMutexPthread();
}

} // namespace QnSync
