/*
 * Keeps the process-wide scramble modulus in an atomic, so a thread can read it while another sets
 * it.
 */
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
    // Zero would make qnScrambleKey divide by zero.
    STAGE_ASSERT(modulus > 0, "scramble modulus must be positive");
    s_modulus.store(modulus, std::memory_order_relaxed);
}

} // namespace QnNsThread
