#include "QnThread/QnScramble.h"

#include "stage/base/Assert.h"

#include <atomic>

namespace QnNsThread {
namespace {
std::atomic<int> s_modulus{kQnScrambleModulusDefault};
} // namespace

int qnScrambleModulus() {
    return s_modulus.load(std::memory_order_relaxed);
}

void qnSetScrambleModulus(int modulus) {
    STAGE_ASSERT(modulus > 0, "scramble modulus must be positive");
    s_modulus.store(modulus, std::memory_order_relaxed);
}

void qnScramble(char* body, int n, unsigned char key) {
    qnScrambleCopy(body, body, n, key);
}

void qnScrambleCopy(char* dst, const char* src, int n, unsigned char key) {
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<char>(src[i] ^ key);
}

} // namespace QnNsThread
