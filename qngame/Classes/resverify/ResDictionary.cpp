/*
 * Loads two kinds of name table: the entry index of a resource package, and a log that pairs names
 * with an operation from 1 to 3. A package is read entry by entry and dropped whole if it proves
 * damaged. A log is read into memory, parsed, and deleted from disk once that succeeds.
 */
#include "resverify/ResDictionary.h"

#include "resverify/ResName.h"
#include "resverify/ResPackage.h"
#include "resverify/ResPaths.h"
#include "stage/platform/Log.h"

#include <cstdio>
#include <vector>

namespace {
const char* const kTag = "QN_MAP";
constexpr uint32_t kMaxLogNameLength = 259;
} // namespace

std::unique_ptr<ResDictionary> createResDictionary(const std::string& name, bool lookup,
                                                   ResDictionaryStatus* status) {
    // A leading slash or a colon in second place, as in a drive letter, marks a full path; other
    // names go through getResPath.
    const bool isPath = (!name.empty() && name[0] == '/') || (name.size() > 1 && name[1] == ':');
    const std::string path = isPath ? name : getResPath(name.c_str());
    ResDictionaryStatus result = ResDictionaryStatus::kMissing;
    std::unique_ptr<ResDictionary> dictionary;
    ResPackageReader reader;
    if (reader.open(path)) {
        dictionary = std::make_unique<ResDictionary>();
        std::string stored, decoded;
        uint32_t sizeOffset, size;
        while (reader.next(stored, sizeOffset, size)) {
            std::string key = stored;
            if (lookup) {
                // With lookup set, keys are decoded and folded names, so queries must be folded
                // the same way; otherwise the stored name is the key. An undecodable entry is
                // skipped and the rest are kept.
                if (!decryptionPath(stored, decoded)) {
                    stage::logPrint(stage::LOG_ERROR, kTag, "entry name %s is not Base64",
                                    stored.c_str());
                    continue;
                }
                if (decoded.find("QnMain.lua") != std::string::npos)
                    stage::logPrint(stage::LOG_DEBUG, kTag, "lua/QnMain.lua  appear here.\n");
                key = stage::foldResourceName(decoded);
            }
            // For a repeated key the later offset and size win, while keys lists it once, at its
            // first position.
            auto inserted = dictionary->offsets.emplace(key, sizeOffset);
            if (inserted.second)
                dictionary->keys.push_back(key);
            else
                inserted.first->second = sizeOffset;
            dictionary->sizes[key] = size;
        }
        result = ResDictionaryStatus::kOk;
        // Damage is known only after the loop, so the entries gathered so far are discarded.
        if (reader.damaged()) {
            stage::logPrint(stage::LOG_ERROR, kTag, "resource package %s is damaged", path.c_str());
            dictionary.reset();
            result = ResDictionaryStatus::kDamaged;
        }
    }
    if (status)
        *status = result;
    return dictionary;
}

// A record is one operation character, a four-byte little-endian length and the name: '2', 3, 0,
// 0, 0, "abc" takes 8 bytes and maps abc to 2. Empty input is valid. On failure, out keeps the
// records before the bad one.
bool parseLogRecords(const unsigned char* data, size_t size, LogDictionary& out) {
    out.clear();
    size_t at = 0;
    while (at < size) {
        if (size - at < 5) {
            stage::logPrint(stage::LOG_ERROR, kTag, "Log file's format is invalid.\n");
            return false;
        }
        const unsigned char operation = data[at];
        const uint32_t length = readLittleEndian32(data + at + 1);
        at += 5;
        // Comparing with the bytes left, instead of adding length to at, cannot overflow.
        if (length < 1 || length > kMaxLogNameLength || length > size - at) {
            stage::logPrint(stage::LOG_ERROR, kTag, "Log file's format is invalid.\n");
            return false;
        }
        // Other operations are stepped over without an error; for a repeated name the last record
        // counts.
        if (operation >= '1' && operation <= '3')
            out[std::string(reinterpret_cast<const char*>(data + at), length)] = operation - '0';
        at += length;
    }
    return true;
}

bool createLogDictionary(const std::string& name, LogDictionary& out) {
    const std::string path = getResPath(name.c_str());
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        stage::logPrint(stage::LOG_ERROR, kTag, "Log file %s does not exisit.\n", name.c_str());
        return false;
    }
    std::vector<unsigned char> data;
    unsigned char buffer[64 * 1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on an error, so ferror has to be asked before the file
    // is closed.
    const bool readFailed = ferror(file) != 0;
    fclose(file);
    if (readFailed || !parseLogRecords(data.data(), data.size(), out))
        return false;
    // Reached only after a full parse: a failed log stays on disk, while after success out holds
    // the only copy.
    remove(path.c_str());
    return true;
}
