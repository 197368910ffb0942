#include "resverify/ResMerge.h"

#include "resverify/ResPaths.h"
#include "stage/base/Clock.h"
#include "stage/platform/Log.h"

namespace {
const char* const kTag = "QN_MAP";
constexpr size_t kOutputBuffer = 1 << 20;
} // namespace

ResMerge::~ResMerge() {
    if (m_out)
        fclose(m_out);
}

bool ResMerge::begin(int kind) {
    m_kind = kind;
    m_pass = 0;
    m_index = 0;
    m_done = 0;
    const std::string oldPath = getResPath(resPackageName(kind).c_str());
    const std::string newPath = getResPath(resNewPackageName(kind).c_str());
    ResDictionaryStatus oldStatus, newStatus;
    m_newKeys = createResDictionary(newPath, false, &newStatus);
    m_oldKeys = createResDictionary(oldPath, false, &oldStatus);
    // A kind that had no package yet merges into an empty one.
    if (oldStatus == ResDictionaryStatus::kMissing)
        m_oldKeys = std::make_unique<ResDictionary>();
    if (!m_newKeys || !m_oldKeys)
        return false;
    m_haveOld = m_old.open(oldPath);
    if (!m_new.open(newPath))
        return false;
    m_out = fopen(getResPath(resMergeName(kind).c_str()).c_str(), "wb");
    if (!m_out) {
        stage::logPrint(stage::LOG_ERROR, kTag, "cannot create %s", resMergeName(kind).c_str());
        return false;
    }
    setvbuf(m_out, nullptr, _IOFBF, kOutputBuffer);
    m_outOffset = 0;
    m_total = static_cast<int>(m_oldKeys->keys.size() + m_newKeys->keys.size());
    return true;
}

bool ResMerge::copyEntry(const std::string& key) {
    auto fromNew = m_newKeys->offsets.find(key);
    const bool ok = fromNew != m_newKeys->offsets.end()
                        ? m_new.readEntry(fromNew->second, m_newKeys->sizes.at(key), m_data)
                        : m_haveOld && m_old.readEntry(m_oldKeys->offsets.at(key),
                                                       m_oldKeys->sizes.at(key), m_data);
    if (!ok) {
        stage::logPrint(stage::LOG_ERROR, kTag, "cannot read entry %s", key.c_str());
        return false;
    }
    static const char kEmpty = 0;
    if (appendResData(m_out, m_outOffset, key.c_str(), m_data.empty() ? &kEmpty : m_data.data(),
                      static_cast<uint32_t>(m_data.size())) != 0) {
        stage::logPrint(stage::LOG_ERROR, kTag, "fwrite error\n");
        return false;
    }
    return true;
}

ResStep ResMerge::step(int kind, int budgetMs) {
    const int64_t start = m_pClock->nowMillis();
    if (kind != m_kind) {
        const std::string newPath = getResPath(resNewPackageName(kind).c_str());
        if (getFileSize(newPath.c_str()) <= 0) {
            remove(newPath.c_str());
            m_kind = -1;
            return ResStep::kDone;
        }
        if (!begin(kind))
            return finish(false);
    }
    while (m_pass < 2) {
        const std::vector<std::string>& keys = m_pass == 0 ? m_oldKeys->keys : m_newKeys->keys;
        while (m_index < keys.size()) {
            const std::string& key = keys[m_index++];
            ++m_done;
            const bool inOld = m_pass == 1 && m_oldKeys->offsets.count(key);
            auto logged = m_pLog ? m_pLog->find(key) : LogDictionary::const_iterator();
            const bool deleted = m_pLog && logged != m_pLog->end() && logged->second == 3;
            if (!inOld && !deleted && !copyEntry(key))
                return finish(false);
            if (m_pClock->nowMillis() - start > budgetMs)
                return ResStep::kPaused;
        }
        ++m_pass;
        m_index = 0;
    }
    return finish(true);
}

ResStep ResMerge::finish(bool ok) {
    const std::string oldPath = getResPath(resPackageName(m_kind).c_str());
    const std::string mergePath = getResPath(resMergeName(m_kind).c_str());
    if (m_out && fclose(m_out) != 0) {
        stage::logPrint(stage::LOG_ERROR, kTag, "fwrite error\n");
        ok = false;
    }
    m_out = nullptr;
    m_old.close();
    m_new.close();
    m_oldKeys.reset();
    m_newKeys.reset();
    // rename replaces the package in one step: there is never a moment without one.
    if (ok && rename(mergePath.c_str(), oldPath.c_str()) != 0) {
        stage::logPrint(stage::LOG_ERROR, kTag, "cannot replace %s", oldPath.c_str());
        ok = false;
    }
    if (!ok)
        remove(mergePath.c_str());
    remove(getResPath(resNewPackageName(m_kind).c_str()).c_str());
    m_kind = -1;
    return ok ? ResStep::kDone : ResStep::kFailed;
}
