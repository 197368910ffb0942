#pragma once
// The native crash log. On a fatal signal the handler writes a short report in the
// platform's own crash-report line form to "qn_native_log.txt" in the storage root, then
// hands the signal to the action that was installed before, so the platform's crash
// report follows. The scripts or a support tool pick the file up on the next start.
#include <cstdint>

namespace crashlog {

// The package name in the report's process header; a setting, "net.harrowfen.qngame"
// unless the application sets its own. Copied into a process-wide buffer (truncated
// to 255 bytes).
void setPackageName(const char* name);
// The file the crash path writes, copied into a process-wide buffer (truncated to 1023
// bytes); nothing is written while it is empty.
void setLogPath(const char* path);

// Installs the crash handler for SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSTKFLT,
// SIGPIPE and SIGUSR1, each reset to the default action after its first delivery, and
// keeps the actions they had.
void setupSignals();

// The interrupted program counter of a signal context as the only frame: 1, or 0 when
// max is not positive.
int backtrace_uc(uintptr_t* frames, int max, void* context);
// The calling thread's stack as instruction addresses, at most max; 0 on failure.
int backtrace(uintptr_t* frames, int max);
// One malloc'ed block: n string pointers followed by the strings, one line per frame
// ("#000  pc 0040a1b2  /path/lib.so (symbol)\n"); the caller frees it with one free.
// Null when the block cannot be allocated.
char** backtrace_symbols(const uintptr_t* frames, int n);

} // namespace crashlog
