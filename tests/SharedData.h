// The real outside data that some tests read is not part of the repository: it lives
// where the build's QN_SHARED_DATA setting points (by default ../shared/data beside it).
// A test that needs a file of it skips, saying so, when the file is absent.
#pragma once

#include <fstream>
#include <gtest/gtest.h>
#include <string>

inline std::string sharedDataPath(const std::string& relative) {
    return std::string(QN_SHARED_DATA_DIR) + "/" + relative;
}

#define QN_SKIP_WITHOUT_SHARED_DATA(relative)                                                      \
    do {                                                                                           \
        if (!std::ifstream(sharedDataPath(relative)))                                              \
            GTEST_SKIP() << "skipped: shared data " << sharedDataPath(relative)                    \
                         << " is absent (set QN_SHARED_DATA to its folder)";                       \
    } while (0)
