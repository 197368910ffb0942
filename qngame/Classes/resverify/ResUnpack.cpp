/*
 * Spreads a zip archive over the new resource packages, one entry at a time, so a caller can spend
 * a few milliseconds per frame on it. open prepares the archive and the package files, and step
 * then calls unpackCurrent and moves to the next entry until the archive ends, something fails or
 * the budget runs out. Both outcomes go through finish, which closes the files and deletes the new
 * packages on failure. A non-null m_zip marks an unpack in progress, so open must succeed before
 * step can do work.
 */
#include "resverify/ResUnpack.h"

#include "resverify/ResName.h"
#include "resverify/ResPackage.h"
#include "resverify/ResPaths.h"
#include "stage/base/Clock.h"
#include "stage/io/ZipEntry.h"
#include "stage/platform/Log.h"

#include <unzip.h>

namespace {
const char* const kTag = "QN_MAP";
// Entry names are read into a buffer of this size, as the format allows.
constexpr size_t kMaxEntryName = 260;
// An entry is read whole; a larger size in its header is a broken or hostile archive.
constexpr uint64_t kMaxEntrySize = 512ull * 1024 * 1024;
constexpr size_t kOutputBuffer = 1 << 20;

// The header keeps the handle as void* so that its users need not include unzip.h; this cast is
// the way back.
unzFile zipOf(void* handle) {
    return static_cast<unzFile>(handle);
}

} // namespace

// Destroying an unpack midway counts as a failure, so half-written packages do not stay on disk.
ResUnpack::~ResUnpack() {
    if (m_zip)
        finish(false);
}

bool ResUnpack::open(const std::string& archivePath, bool apkMode, bool deleteWhenDone) {
    m_archivePath = archivePath;
    m_apkMode = apkMode;
    m_deleteWhenDone = deleteWhenDone;
    m_done = 0;
    unz_global_info64 info;
    m_zip = unzOpen64(archivePath.c_str());
    const int first = m_zip ? unzGoToFirstFile(zipOf(m_zip)) : UNZ_ERRNO;
    // An archive reported as having no first entry is not an error here: the packages are still
    // created empty, and step then finishes with success.
    m_atEnd = first == UNZ_END_OF_LIST_OF_FILE;
    if (!m_zip || unzGetGlobalInfo64(zipOf(m_zip), &info) != UNZ_OK ||
        (first != UNZ_OK && !m_atEnd)) {
        stage::logPrint(stage::LOG_ERROR, kTag, "cannot open archive %s", archivePath.c_str());
        if (m_zip)
            unzClose(zipOf(m_zip));
        m_zip = nullptr;
        if (deleteWhenDone)
            remove(archivePath.c_str());
        return false;
    }
    m_count = static_cast<int>(info.number_entry);
    for (int kind = 0; kind < kResKindCount; ++kind) {
        FILE* file = fopen(getResPath(resNewPackageName(kind).c_str()).c_str(), "wb");
        m_packages[static_cast<size_t>(kind)] = file;
        m_offsets[static_cast<size_t>(kind)] = 0;
        if (!file) {
            stage::logPrint(stage::LOG_ERROR, kTag, "cannot create %s",
                            resNewPackageName(kind).c_str());
            // Closes the packages opened so far; the slots not reached yet are still null, and
            // finish skips them.
            finish(false);
            return false;
        }
        // The buffer has to be set before the first write to the stream. With a null pointer the C
        // library allocates the 1 MiB itself.
        setvbuf(file, nullptr, _IOFBF, kOutputBuffer);
    }
    return true;
}

bool ResUnpack::writePlainFile(const std::string& relative, const std::vector<char>& data) {
    const std::string base = getResPath();
    FILE* file = nullptr;
    if (mkdirRecursive(base, relative, true))
        file = fopen((base + relative).c_str(), "wb");
    // Empty data skips fwrite, because its data pointer may be null and creating the file is
    // already the whole job.
    bool ok = file && (data.empty() || fwrite(data.data(), 1, data.size(), file) == data.size());
    if (file)
        ok = fclose(file) == 0 && ok;
    if (!ok)
        stage::logPrint(stage::LOG_ERROR, kTag, "fp is NULL or fwrite error\n");
    return ok;
}

// Reads and routes the current entry; false when the archive or a write fails.
bool ResUnpack::unpackCurrent() {
    unzFile zip = zipOf(m_zip);
    char stored[kMaxEntryName + 1];
    unz_file_info64 info;
    // minizip ends the name with a zero only when it is shorter than the buffer. A 260-byte name
    // just fits the 261 bytes with its zero; a 261-byte name would have none, and the size check
    // refuses it before stored is used as a string.
    if (unzGetCurrentFileInfo64(zip, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) !=
            UNZ_OK ||
        info.size_filename > kMaxEntryName) {
        stage::logPrint(stage::LOG_ERROR, kTag, "archive entry %d has a bad name", m_done);
        return false;
    }
    std::string decoded;
    const bool decodes = decryptionPath(stored, decoded);
    // This test comes before the refusal below, since an application package holds many foreign
    // names: an undecodable name is skipped here but fails the unpack in normal mode.
    if (m_apkMode && (!decodes || decoded.find("assets") == std::string::npos))
        return true;
    // Directory entries and empty files carry no data. They are passed over before the name check,
    // so their names cannot fail the unpack.
    if (info.uncompressed_size == 0)
        return true;
    if (!decodes || !isSafeResName(decoded)) {
        stage::logPrint(stage::LOG_ERROR, kTag, "archive entry name %s refused", stored);
        return false;
    }
    // Checked before the buffer grows to the size the header claims. The limit of 536870912 bytes
    // also keeps the later casts to uint32_t and int exact.
    if (info.uncompressed_size > kMaxEntrySize) {
        stage::logPrint(stage::LOG_ERROR, kTag, "archive entry %s is too large", stored);
        return false;
    }
    m_data.resize(static_cast<size_t>(info.uncompressed_size));
    if (!stage::readCurrentZipEntry(zip, reinterpret_cast<unsigned char*>(m_data.data()),
                                    m_data.size())) {
        stage::logPrint(stage::LOG_ERROR, kTag, "archive entry %s is damaged", stored);
        return false;
    }
    const int kind = resKindOf(decoded);
    if (kind == kResMusic && m_apkMode) {
        // Drops the 7 characters of "assets/": "assets/music/a.mp3" becomes "music/a.mp3". The
        // shortened name is checked again because the earlier check saw only the full one.
        const std::string relative = decoded.size() > 7 ? decoded.substr(7) : std::string();
        return isSafeResName(relative) && writePlainFile(relative, m_data);
    }
    // The package receives the stored name, not the decoded one; decoding serves only to choose
    // the package and check the name.
    if (appendResData(m_packages[static_cast<size_t>(kind)], m_offsets[static_cast<size_t>(kind)],
                      stored, m_data.data(), static_cast<uint32_t>(m_data.size())) != 0) {
        stage::logPrint(stage::LOG_ERROR, kTag, "fwrite error\n");
        return false;
    }
    stage::logPrint(stage::LOG_DEBUG, kTag, "write %d bytes data to res file: %s\n",
                    static_cast<int>(m_data.size()), resPackageName(kind).c_str());
    return true;
}

ResStep ResUnpack::step(int budgetMs) {
    if (!m_zip)
        return ResStep::kFailed;
    const int64_t start = m_pClock->nowMillis();
    if (m_atEnd)
        return finish(true);
    for (;;) {
        if (!unpackCurrent())
            return finish(false);
        // Skipped entries count too, so done() keeps pace with count(), which is the archive's
        // full number of entries.
        ++m_done;
        const int rc = unzGoToNextFile(zipOf(m_zip));
        if (rc == UNZ_END_OF_LIST_OF_FILE) {
            stage::logPrint(stage::LOG_DEBUG, kTag, "uncompress success1\n");
            return finish(true);
        }
        if (rc != UNZ_OK) {
            stage::logPrint(stage::LOG_ERROR, kTag, "archive %s is damaged", m_archivePath.c_str());
            return finish(false);
        }
        // The time is looked at only between entries, so a call handles at least one, and a large
        // entry can outlast the budget. With a budget of 10, a slice goes on at 10 ms and pauses
        // at 11.
        if (m_pClock->nowMillis() - start > budgetMs)
            return ResStep::kPaused;
    }
}

ResStep ResUnpack::finish(bool ok) {
    for (int kind = 0; kind < kResKindCount; ++kind) {
        FILE*& file = m_packages[static_cast<size_t>(kind)];
        // A failed close means buffered data was lost, so it turns a successful unpack into a
        // failed one.
        if (file && fclose(file) != 0)
            ok = false;
        file = nullptr;
    }
    if (m_zip)
        unzClose(zipOf(m_zip));
    // Cleared so that the destructor does not finish a second time and later step calls return
    // kFailed.
    m_zip = nullptr;
    if (m_deleteWhenDone)
        remove(m_archivePath.c_str());
    if (!ok) {
        stage::logPrint(stage::LOG_ERROR, kTag, "uncompress success3\n");
        for (int kind = 0; kind < kResKindCount; ++kind)
            remove(getResPath(resNewPackageName(kind).c_str()).c_str());
        return ResStep::kFailed;
    }
    stage::logPrint(stage::LOG_DEBUG, kTag, "uncompress success2\n");
    return ResStep::kDone;
}
