#include "QnThread/QnThreadAll.h"

#include "QnThread/QnThreadPlat.h"

using QnNsThread::QnThread;

namespace {
// The one platform instance, created at library load. Defined here, beside the accessor
// every user of the framework calls, so that the linker always keeps it.
[[maybe_unused]] const bool s_platform = (QnNsThread::QnThreadPlat::QnCreateShared(), true);
} // namespace

QnThread* QnThread::QnSharedThread() {
    return sThread;
}

void QnThreadFinishAll() {
    if (QnThread* thread = QnThread::QnSharedThread())
        thread->QnRelease();
}
