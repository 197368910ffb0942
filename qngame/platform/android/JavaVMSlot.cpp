/*
 * Atomic, so threads may set and read it without a lock.
 */
#include "JavaVMSlot.h"

#include <atomic>

namespace {
std::atomic<JavaVM*> s_vm{nullptr};
}

void qnSetJavaVM(JavaVM* vm) {
    s_vm.store(vm);
}

JavaVM* qnGetJavaVM() {
    return s_vm.load();
}
