#pragma once
// The system's assertion form: a broken invariant shows "Assert error" with
// "<file> function:<function> line:<line> cause:<cause>" and then stops through the
// C library's assertion. Assertions stay on in every build type.

namespace stage {
[[noreturn]] void assertFailed(const char* file, const char* function, int line, const char* cause);
} // namespace stage

#define STAGE_ASSERT(cond, cause)                                                                  \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::stage::assertFailed(__FILE__, __func__, __LINE__, (cause));                          \
    } while (0)
