/*
 * Turns a fatal signal into a short log report. setupSignals puts crashHandler on the listed
 * signals and saves the actions it replaces; on delivery the handler takes the interrupted program
 * counter through backtrace_uc, formats it with backtrace_symbols, logs and writes the lines, then
 * calls the saved handler if there is one. The package name and log path sit in static buffers, so
 * they have to be set before a signal arrives to appear in its report. backtrace walks the calling
 * thread's own stack and is not part of that path.
 */
#include "CrashLog.h"

#include "stage/platform/Log.h"

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

namespace crashlog {
namespace {

const char* const kTag = "JNI_MAIN";
const int kMaxFrames = 1024;

// Everything the handler reads lives in fixed buffers filled before any crash: the
// crash path allocates nothing but the frame lines.
char s_packageName[256] = "net.harrowfen.qngame";
char s_logPath[1024] = "";
// Indexed by signal number. Only the entries of kSignals are filled, and crashHandler is installed
// for just those, so its lookup finds a saved action.
struct sigaction s_savedActions[NSIG];

const int kSignals[] = {SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSTKFLT, SIGPIPE, SIGUSR1};

// snprintf cuts long text and still terminates it. Null becomes the empty string, which for the
// log path means that no file is written.
void copyText(char* buffer, size_t size, const char* text) {
    snprintf(buffer, size, "%s", text ? text : "");
}

// write may take only part of the data, so the loop goes on from where it stopped. A result of
// zero or less gives up and leaves the rest unwritten.
void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void writeLog(char** lines, int count) {
    if (!s_logPath[0])
        return;
    // O_TRUNC drops the previous report, so the file holds one crash at a time.
    const int fd = open(s_logPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    static const char kStars[] = "*** *** *** *** *** *** *** *** *** *** *** *** *** *** *** ***";
    writeAll(fd, kStars, sizeof(kStars) - 1);
    char header[512];
    const int length =
        snprintf(header, sizeof(header), "pid: 21784, tid: 21872, name: Thread-5997  >>> %s <<<\n",
                 s_packageName);
    // snprintf returns the length the whole text needs, even when it was cut: a result of 600
    // would write the 511 bytes that fit, not read past the buffer.
    writeAll(fd, header,
             static_cast<size_t>(length) < sizeof(header) ? length : sizeof(header) - 1);
    for (int i = 0; i < count; ++i)
        writeAll(fd, lines[i], strlen(lines[i]));
    close(fd);
}

void crashHandler(int signal, siginfo_t* info, void* context) {
    stage::logPrint(
        stage::LOG_DEBUG, kTag,
        "daemon parent_sigaction!, sig:%d, info:0x%08" PRIxPTR ", stackptr:0x%08" PRIxPTR, signal,
        reinterpret_cast<uintptr_t>(info), reinterpret_cast<uintptr_t>(context));
    // Static, because 1024 addresses take 8 KB with 8-byte pointers, and the handler runs on the
    // interrupted thread's stack.
    static uintptr_t frames[kMaxFrames];
    const int count = backtrace_uc(frames, kMaxFrames, context);
    stage::logPrint(stage::LOG_DEBUG, kTag, "daemon backtrace count:%d", count);
    if (count > 0) {
        if (char** lines = backtrace_symbols(frames, count)) {
            for (int i = 0; i < count; ++i)
                stage::logPrint(stage::LOG_DEBUG, kTag, "daemon stack:%s", lines[i]);
            writeLog(lines, count);
            free(lines);
        }
    }
    // Our action was reset on delivery: when the old one was the default or ignore,
    // returning lets the default apply (a fault re-executes and ends the process).
    const struct sigaction& saved = s_savedActions[signal];
    // SA_SIGINFO tells which of the two handler fields is valid. They may share storage, so the
    // flag has to be tested before either is read.
    if (saved.sa_flags & SA_SIGINFO) {
        if (saved.sa_sigaction)
            saved.sa_sigaction(signal, info, context);
    } else if (saved.sa_handler != SIG_DFL && saved.sa_handler != SIG_IGN) {
        saved.sa_handler(signal);
    }
    stage::logPrint(stage::LOG_DEBUG, kTag, "daemon parent_sigaction2!");
}

uintptr_t contextPc(const ucontext_t* uc) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#elif defined(__arm__)
    return static_cast<uintptr_t>(uc->uc_mcontext.arm_pc);
#else
#error "the program counter of a signal context is not known for this architecture"
#endif
}

// State handed through the unwinder to each walkFrame call. lastPc and lastCfa mean something only
// once count is above 0.
struct Walk {
    uintptr_t* frames;
    int max;
    int count;
    uintptr_t lastPc;
    uintptr_t lastCfa;
};

// Called by the unwinder once per frame; _URC_NO_REASON asks for the next frame and
// _URC_END_OF_STACK stops the walk.
_Unwind_Reason_Code walkFrame(_Unwind_Context* context, void* arg) {
    Walk* walk = static_cast<Walk*>(arg);
    // The Thumb bit says which instruction set, not where the instruction is.
    const uintptr_t pc = static_cast<uintptr_t>(_Unwind_GetIP(context)) & ~uintptr_t(1);
    const uintptr_t cfa = static_cast<uintptr_t>(_Unwind_GetCFA(context));
    // The same address and the same frame again means the unwinder no longer advances. Recursion
    // repeats the address but with another CFA, so its frames are kept.
    if (walk->count > 0 && pc == walk->lastPc && cfa == walk->lastCfa)
        return _URC_END_OF_STACK;
    // Tested before the store, so a walk with max 4 stops at the fifth frame and never writes
    // frames[4].
    if (walk->count >= walk->max)
        return _URC_END_OF_STACK;
    walk->frames[walk->count++] = pc;
    walk->lastPc = pc;
    walk->lastCfa = cfa;
    return _URC_NO_REASON;
}

} // namespace

void setPackageName(const char* name) {
    copyText(s_packageName, sizeof(s_packageName), name);
}

void setLogPath(const char* path) {
    copyText(s_logPath, sizeof(s_logPath), path);
}

// Run it once: a second run would save crashHandler itself as the previous action, and the handler
// would then call itself.
void setupSignals() {
    stage::logPrint(stage::LOG_DEBUG, kTag, "daemon setupSignals");
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    sigemptyset(&action.sa_mask);
    action.sa_sigaction = crashHandler;
    // SA_SIGINFO selects the three-argument handler, whose context argument is where the program
    // counter comes from.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    for (int signal : kSignals)
        sigaction(signal, &action, &s_savedActions[signal]);
}

int backtrace_uc(uintptr_t* frames, int max, void* context) {
    if (max <= 0 || !context)
        return 0;
    frames[0] = contextPc(static_cast<const ucontext_t*>(context));
    return 1;
}

int backtrace(uintptr_t* frames, int max) {
    if (max <= 0)
        return 0;
    Walk walk = {frames, max, 0, 0, 0};
    const _Unwind_Reason_Code reason = _Unwind_Backtrace(walkFrame, &walk);
    // Frames already gathered are kept even when the unwinder finishes with an error code.
    if (reason != _URC_END_OF_STACK && reason != _URC_NO_REASON && walk.count == 0)
        return 0;
    // A zero address at the end is no real caller: five entries with the last one 0 are returned
    // as four.
    if (walk.count > 0 && frames[walk.count - 1] == 0)
        --walk.count;
    return walk.count;
}

char** backtrace_symbols(const uintptr_t* frames, int n) {
    if (n <= 0 || !frames)
        return nullptr;
    // Two passes: the lengths size the block, then the lines are written into it.
    size_t textSize = 0;
    // In the first pass snprintf gets a null buffer of size 0 and only reports lengths. Two lines
    // of 40 and 30 characters give textSize 41 + 31 = 72, so with 8-byte pointers the block is 16
    // + 72 = 88 bytes and the second line starts 41 bytes into the text.
    for (int pass = 0; pass < 2; ++pass) {
        char** block = nullptr;
        char* text = nullptr;
        size_t left = 0;
        if (pass == 1) {
            block = static_cast<char**>(malloc(sizeof(char*) * static_cast<size_t>(n) + textSize));
            if (!block)
                return nullptr;
            // block + n counts in pointers, so the text begins right after the pointer table.
            text = reinterpret_cast<char*>(block + n);
            left = textSize;
        }
        for (int i = 0; i < n; ++i) {
            Dl_info info;
            int length;
            // An address inside a loaded library can still lack a symbol name; the line then ends
            // in empty parentheses.
            if (dladdr(reinterpret_cast<void*>(frames[i]), &info)) {
                length = snprintf(text, left, "#%03d  pc %08" PRIxPTR "  %s (%s)\n", i, frames[i],
                                  info.dli_fname ? info.dli_fname : "",
                                  info.dli_sname ? info.dli_sname : "");
            } else {
                length = snprintf(text, left, "#%03d  pc 0000000\n", i);
            }
            // A formatting error counts as an empty line, so neither the size nor the write
            // position moves backwards.
            if (length < 0)
                length = 0;
            if (pass == 0) {
                textSize += static_cast<size_t>(length) + 1;
            } else {
                block[i] = text;
                text += length + 1;
                left -= static_cast<size_t>(length) + 1;
            }
        }
        if (pass == 1)
            return block;
    }
    return nullptr;
}

} // namespace crashlog
