#include "CrashLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Under AddressSanitizer: the checker's own fault handler must let this program's
// handlers take the signals, as the platform's does.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "allow_user_segv_handler=1";
}
#endif
// Under ThreadSanitizer: the handler logs and allocates its frame lines inside the signal, as
// the platform's crash report does; the children crash on purpose, so that is not a fault here.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "report_signal_unsafe=0";
}
#endif

namespace {

const char kStars[] = "*** *** *** *** *** *** *** *** *** *** *** *** *** *** *** ***";

class CrashLog : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/crashlogXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_log = m_dir + "/qn_native_log.txt";
    }
    void TearDown() override {
        unlink(m_log.c_str());
        rmdir(m_dir.c_str());
    }

    // Runs body in a child process with the handlers installed; returns its wait status.
    template <typename Body> int runChild(Body body) {
        const pid_t pid = fork();
        if (pid == 0) {
            crashlog::setPackageName("net.example.crashy");
            crashlog::setLogPath(m_log.c_str());
            body();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    std::vector<std::string> logLines() const {
        std::ifstream in(m_log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string m_dir;
    std::string m_log;
};

int* volatile s_nowhere = nullptr;

void chainedHandler(int) {
    _exit(42);
}

TEST_F(CrashLog, NullDereferenceLeavesTheReportAndTheProcessStillDies) {
    const int status = runChild([] {
        crashlog::setupSignals();
        *s_nowhere = 1;
    });
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              std::string(kStars) +
                  "pid: 21784, tid: 21872, name: Thread-5997  >>> net.example.crashy <<<");
    EXPECT_EQ(lines[1].rfind("#000  pc ", 0), 0u) << lines[1];
}

// The report is written when it can be, and the signal goes on to the action installed
// before in either case.
TEST_F(CrashLog, TheSignalGoesOnToTheActionInstalledBefore) {
    const std::string writable = m_log;
    for (const std::string& path : {writable, m_dir + "/missing/qn_native_log.txt"}) {
        m_log = path;
        const int status = runChild([] {
            signal(SIGUSR1, chainedHandler);
            crashlog::setupSignals();
            raise(SIGUSR1);
        });
        ASSERT_TRUE(WIFEXITED(status)) << path;
        EXPECT_EQ(WEXITSTATUS(status), 42) << path;
        EXPECT_EQ(logLines().size(), path == writable ? 2u : 0u) << path;
    }
    m_log = writable;
}

TEST(CrashFrames, LinesNameTheLibraryOrZerosWhenNoLibraryHoldsTheAddress) {
    const uintptr_t frames[] = {0x10, reinterpret_cast<uintptr_t>(&free)};
    char** lines = crashlog::backtrace_symbols(frames, 2);
    ASSERT_NE(lines, nullptr);
    EXPECT_STREQ(lines[0], "#000  pc 0000000\n");
    const std::string known = lines[1];
    EXPECT_EQ(known.rfind("#001  pc ", 0), 0u) << known;
    EXPECT_NE(known.find("  /"), std::string::npos) << known;
    EXPECT_EQ(known.back(), '\n');
    free(lines); // one block holds the pointers and the texts
}

TEST(CrashFrames, StackWalkAndContextRespectTheirLimits) {
    uintptr_t frames[4] = {};
    EXPECT_EQ(crashlog::backtrace(frames, 0), 0);
    EXPECT_EQ(crashlog::backtrace(frames, 2), 2);
    EXPECT_NE(frames[0], 0u);
    uintptr_t all[1024];
    const int count = crashlog::backtrace(all, 1024);
    EXPECT_GT(count, 2);
    EXPECT_NE(all[count - 1], 0u);
    EXPECT_EQ(crashlog::backtrace_uc(frames, 0, nullptr), 0);
}

} // namespace
