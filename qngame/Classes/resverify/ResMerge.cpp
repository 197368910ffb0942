/*
 * Combines two package files into a third, which is then renamed over the old one. For a kind it
 * is not yet working on, step() calls begin(), which loads both key lists and opens the files; it
 * then walks the old keys and the new keys and hands those it keeps to copyEntry(). Entries
 * collect in one buffer that flush() empties, and finish() closes the files on success and failure
 * alike. The caller must pass the same kind until the result is no longer kPaused, because the
 * pass, the index and the open files belong to that kind.
 */
#include "resverify/ResMerge.h"

#include "resverify/ResPaths.h"
#include "stage/base/Clock.h"
#include "stage/platform/Log.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
const char* const kTag = "QN_MAP";
// Entries gather here and reach the file in large writes, with their data read
// straight into the buffer. It is kept small enough to stay in the processor's cache:
// a buffer of several megabytes makes every byte cost a trip to memory twice.
constexpr size_t kOutputBuffer = 256 << 10;

bool writeAll(int fd, const char* bytes, size_t size) {
    // write may take fewer bytes than asked for, so the rest is offered again.
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

// Covers a merge dropped between slices; its partial output stays on disk until a later begin() of
// that kind truncates it.
ResMerge::~ResMerge() {
    if (m_out >= 0)
        close(m_out);
}

bool ResMerge::begin(int kind) {
    // Set before the steps that can fail, because finish() derives the names of the files to
    // remove from it.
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
    // A null m_oldKeys now means a damaged package, since a missing one has just been given an
    // empty dictionary.
    if (!m_newKeys || !m_oldKeys)
        return false;
    m_haveOld = m_old.open(oldPath);
    if (!m_new.open(newPath))
        return false;
    m_out = open(getResPath(resMergeName(kind).c_str()).c_str(),
                 O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_out < 0) {
        stage::logPrint(stage::LOG_ERROR, kTag, "cannot create %s", resMergeName(kind).c_str());
        return false;
    }
    if (!m_buffer)
        m_buffer = std::make_unique<char[]>(kOutputBuffer);
    m_buffered = 0;
    m_outOffset = 0;
    m_total = static_cast<int>(m_oldKeys->keys.size() + m_newKeys->keys.size());
    return true;
}

bool ResMerge::flush() {
    // The count is reset even after a failed write: the merge then ends and the buffered bytes are
    // not used again.
    const bool ok = writeAll(m_out, m_buffer.get(), m_buffered);
    m_buffered = 0;
    return ok;
}

bool ResMerge::copyEntry(const std::string& key) {
    auto fromNew = m_newKeys->offsets.find(key);
    const bool inNew = fromNew != m_newKeys->offsets.end();
    if (!inNew && !m_haveOld) {
        stage::logPrint(stage::LOG_ERROR, kTag, "cannot read entry %s", key.c_str());
        return false;
    }
    ResPackageReader& from = inNew ? m_new : m_old;
    const uint32_t sizeOffset = inNew ? fromNew->second : m_oldKeys->offsets.at(key);
    const uint32_t size = (inNew ? *m_newKeys : *m_oldKeys).sizes.at(key);
    // The header goes into the buffer in one piece, so a buffer without room for it is flushed
    // first; the data below may be split.
    if (!makeResHeader(key.c_str(), m_outOffset, size, m_header) ||
        (m_buffered + m_header.size() > kOutputBuffer && !flush())) {
        stage::logPrint(stage::LOG_ERROR, kTag, "fwrite error\n");
        return false;
    }
    memcpy(m_buffer.get() + m_buffered, m_header.data(), m_header.size());
    m_buffered += m_header.size();
    // The data is read straight into the buffer, a buffer's worth at a time.
    for (uint32_t done = 0; done < size;) {
        if (m_buffered == kOutputBuffer && !flush()) {
            stage::logPrint(stage::LOG_ERROR, kTag, "fwrite error\n");
            return false;
        }
        // With 200000 bytes buffered, an entry of 100000 goes in as 62144 bytes, a flush, then
        // 37856.
        const uint32_t part =
            static_cast<uint32_t>(std::min<size_t>(size - done, kOutputBuffer - m_buffered));
        if (!from.readEntryPart(sizeOffset, size, done, part, m_buffer.get() + m_buffered)) {
            stage::logPrint(stage::LOG_ERROR, kTag, "cannot read entry %s", key.c_str());
            return false;
        }
        m_buffered += part;
        done += part;
    }
    m_outOffset += m_header.size() + size;
    return true;
}

ResStep ResMerge::step(int kind, int budgetMs) {
    const int64_t start = m_pClock->nowMillis();
    if (kind != m_kind) {
        const std::string newPath = getResPath(resNewPackageName(kind).c_str());
        // Covers both a missing file (-1) and an empty one (0).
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
            // With old keys a, b and new keys b, c, pass 0 writes a from the old package and b
            // from the new one; pass 1 skips b and writes c. Skipped keys count in m_done too, so
            // it ends at the total of 4.
            const bool inOld = m_pass == 1 && m_oldKeys->offsets.count(key);
            auto logged = m_pLog ? m_pLog->find(key) : LogDictionary::const_iterator();
            const bool deleted = m_pLog && logged != m_pLog->end() && logged->second == 3;
            if (!inOld && !deleted && !copyEntry(key))
                return finish(false);
            // Checked after the entry, so a slice moves on by at least one key even with a budget
            // of 0, and a large entry can overrun it.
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
    if (ok && m_out >= 0 && !flush()) {
        stage::logPrint(stage::LOG_ERROR, kTag, "fwrite error\n");
        ok = false;
    }
    // Closing can report a write error that write itself did not, so its result is taken before
    // the rename.
    if (m_out >= 0 && close(m_out) != 0) {
        stage::logPrint(stage::LOG_ERROR, kTag, "fwrite error\n");
        ok = false;
    }
    m_out = -1;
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
    // The new package goes after a failure too, so a repeated step() for this kind finds nothing
    // to merge and returns kDone.
    remove(getResPath(resNewPackageName(m_kind).c_str()).c_str());
    m_kind = -1;
    return ok ? ResStep::kDone : ResStep::kFailed;
}
