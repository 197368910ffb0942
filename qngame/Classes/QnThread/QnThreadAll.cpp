#include "QnThread/QnThreadAll.h"

#include "QnThread/QnThreadPlat.h"

using QnNsThread::QnThread;

// The one platform instance, created at library load; it stores itself as the shared
// instance. Defined here, beside the entry points start-up calls, so that the linker
// always keeps it.
static QnThread* const s_platform = new QnNsThread::QnThreadPlat();

void QnThreadStartAll(lua_State* L) {
    if (QnThread* thread = QnThread::QnSharedThread())
        thread->QnStartAll(L);
}

void QnThreadFinishAll() {
    if (QnThread* thread = QnThread::QnSharedThread())
        thread->QnRelease();
}
