/*
 * Builds the packages by appending numbered asset pieces to them, each read whole into memory,
 * until the time budget is spent. m_kindIndex and m_piece keep the place between calls, so the
 * caller repeats step() while it returns kPaused. After kDone the kind index stays past the end,
 * and a further call returns kDone at once.
 */
#include "resverify/ResFirstCopy.h"

#include "resverify/ResPaths.h"
#include "stage/base/Clock.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"

#include <cstdio>
#include <vector>

namespace {
const char* const kTag = "QN_MAP";
const int kCopyOrder[] = {kResLua, kResMap, kResMusic, kResOther, kResUi};
constexpr int kKinds = sizeof kCopyOrder / sizeof kCopyOrder[0];

bool appendTo(const std::string& path, const std::vector<unsigned char>& data) {
    FILE* file = fopen(path.c_str(), "ab");
    if (!file)
        return false;
    bool ok = data.empty() || fwrite(data.data(), 1, data.size(), file) == data.size();
    // fclose runs even after a short write, and its own failure counts because buffered bytes may
    // reach the file only then.
    return fclose(file) == 0 && ok;
}
} // namespace

ResStep ResFirstCopy::step(int budgetMs) {
    const int64_t start = m_pClock->nowMillis();
    stage::FileUtils* files = stage::FileUtils::sharedFileUtils();
    std::vector<unsigned char> data;
    for (; m_kindIndex < kKinds; ++m_kindIndex, m_piece = 0) {
        const int kind = kCopyOrder[m_kindIndex];
        for (;; ++m_piece) {
            const std::string asset =
                "assets/" + std::string(resKindName(kind)) + std::to_string(m_piece) + ".mpq";
            // The first missing number ends a kind, so pieces must be numbered from 0 without
            // gaps.
            if (!files->isFileExist(asset))
                break;
            if (!files->getFileData(asset, data) ||
                !appendTo(getResPath(resPackageName(kind).c_str()), data)) {
                stage::logPrint(stage::LOG_ERROR, kTag, "fwrite error\n");
                return ResStep::kFailed;
            }
            m_copied += static_cast<long long>(data.size());
            // For 125000000 of 250000000 bytes this gives 12500 / 250 = 50; below 1000000 the
            // divisor would be zero.
            m_percent = m_wholeSize < 1000000
                            ? 0
                            : static_cast<int>(m_copied / 10000 / (m_wholeSize / 1000000));
            stage::logPrint(stage::LOG_DEBUG, kTag, "write ok");
            if (m_pClock->nowMillis() - start >= budgetMs) {
                // The return skips the loop's increment; without this one the next slice would
                // append the same piece again.
                ++m_piece;
                stage::logPrint(stage::LOG_DEBUG, kTag, "mpqconcat pause %d %d", m_kindIndex,
                                m_piece);
                return ResStep::kPaused;
            }
        }
    }
    stage::logPrint(stage::LOG_DEBUG, kTag, "mpqconcat ok");
    return ResStep::kDone;
}
