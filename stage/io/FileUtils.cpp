/*
 * Turns relative resource names into full paths and reads whole files through them.
 * fullPathForFilename picks the form of the full path, and isFileExist and getFileData later
 * dispatch on its prefix alone: "mpq:" goes to the resource slots, "/" to the file system and the
 * rest to the application package. Package hides whether the package is a directory or a zip
 * archive. m_resMutex guards the slots and Package::mutex the zip position; the package and the
 * dictionaries are under neither, so set them while no other thread reads.
 */
#include "stage/io/FileUtils.h"

#include "stage/base/SharedInstance.h"
#include "stage/io/ZipEntry.h"
#include "stage/platform/Log.h"
#include "stage/platform/Storage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unzip.h>

namespace stage {
namespace {
const char* const kTag = "FileUtils";
// Whole-file reads are for resources; a size beyond this is a broken or hostile header.
constexpr uint64_t kMaxFileSize = 512ull * 1024 * 1024;

// Marks a full path that points into a resource slot. findResEntry expects exactly one digit and a
// "/" after it, so kResSlotCount must not exceed 10 while this form is kept.
const char* const kResPrefix = "mpq:";

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// On failure data is left empty, so a caller never sees part of a file.
bool readPlainFile(const std::string& path, std::vector<unsigned char>& data) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat st;
    // The check runs on the open handle, so it describes the very file that is read. S_ISREG is
    // needed because opening a directory for reading can succeed, and the size is bounded before
    // it drives the allocation.
    bool ok = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<uint64_t>(st.st_size) <= kMaxFileSize;
    if (ok) {
        data.resize(static_cast<size_t>(st.st_size));
        // An empty file counts as success, and the test skips fread because data() may be null
        // then.
        ok = data.empty() || fread(data.data(), 1, data.size(), file) == data.size();
    }
    fclose(file);
    if (!ok)
        data.clear();
    return ok;
}
} // namespace

// The application package: a directory holding assets/..., or a zip archive of the same
// layout whose entries are indexed once when it is opened. The zip handle has one read
// position, so reads are serialised (the texture loader reads from its own thread).
struct FileUtils::Package {
    // Used only while zip is null; setPackagePath strips trailing slashes, so lookups add their
    // own "/".
    std::string directory;
    unzFile zip = nullptr;
    // Filled by openZip and only read afterwards, which is why lookups in it take no lock.
    std::map<std::string, unz64_file_pos> entries;
    std::mutex mutex;

    ~Package() {
        if (zip)
            unzClose(zip);
    }

    // On false the zip handle may already be open; the destructor closes it when the caller drops
    // the Package.
    bool openZip(const std::string& path) {
        zip = unzOpen64(path.c_str());
        if (!zip)
            return false;
        for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
            char name[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK)
                return false;
            const std::string entry(name);
            // Directory entries end in "/" and are left out, so contains() answers for files only,
            // as isRegularFile does for a directory package.
            if (entry.empty() || entry.back() == '/')
                continue;
            unz64_file_pos pos;
            if (unzGetFilePos64(zip, &pos) != UNZ_OK)
                return false;
            // If two entries share a name, the later one replaces the earlier.
            entries[entry] = pos;
        }
        return true;
    }

    bool contains(const std::string& entry) const {
        if (zip)
            return entries.count(entry) != 0;
        return isRegularFile(directory + "/" + entry);
    }

    bool read(const std::string& entry, std::vector<unsigned char>& data) {
        if (!zip)
            return readPlainFile(directory + "/" + entry, data);
        auto it = entries.find(entry);
        if (it == entries.end())
            return false;
        // The lock must cover positioning, the header query and the read, since all three work on
        // the handle's current entry; another thread moving it in between would make this call
        // return the wrong bytes.
        std::lock_guard<std::mutex> lock(mutex);
        unz_file_info64 info;
        if (unzGoToFilePos64(zip, &it->second) != UNZ_OK ||
            unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > kMaxFileSize)
            return false;
        // The size comes from the archive's own header, so the kMaxFileSize test above has to
        // precede this allocation.
        data.resize(static_cast<size_t>(info.uncompressed_size));
        const bool ok = readCurrentZipEntry(zip, data.data(), data.size());
        if (!ok)
            data.clear();
        return ok;
    }
};

FileUtils* FileUtils::sharedFileUtils() {
    return SharedInstance<FileUtils>::get();
}

void FileUtils::purgeFileUtils() {
    SharedInstance<FileUtils>::purge();
}

// Defined here rather than in the header because m_package's destructor needs Package to be a
// complete type.
FileUtils::FileUtils() = default;
FileUtils::~FileUtils() = default;

bool FileUtils::setPackagePath(const std::string& path) {
    // The old package goes first, so after a failed call there is no package and getPackagePath()
    // is empty, rather than the previous one staying in use.
    m_package.reset();
    m_packagePath.clear();
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        logPrint(LOG_ERROR, kTag, "application package \"%s\" not found", path.c_str());
        return false;
    }
    auto package = std::make_unique<Package>();
    if (S_ISDIR(st.st_mode)) {
        package->directory = path;
        // "pkg//" becomes "pkg", while the root "/" keeps its single character.
        while (package->directory.size() > 1 && package->directory.back() == '/')
            package->directory.pop_back();
    } else if (!package->openZip(path)) {
        logPrint(LOG_ERROR, kTag, "application package \"%s\" is not a readable zip archive",
                 path.c_str());
        return false;
    }
    // Stored only once it is fully opened and indexed; m_packagePath keeps the path as given,
    // trailing slashes included.
    m_package = std::move(package);
    m_packagePath = path;
    return true;
}

void FileUtils::setWritablePath(const std::string& path) {
    m_writablePath = path;
    // An empty path stays empty, as adding the slash would turn it into the file system root.
    if (!m_writablePath.empty() && m_writablePath.back() != '/')
        m_writablePath += '/';
}

void FileUtils::addPackageDictionary(const std::string& name,
                                     const std::map<std::string, std::string>& entries) {
    // Replacing in place keeps the dictionary's position, and position matters:
    // fullPathForFilename takes the first dictionary that has the path.
    for (auto& dictionary : m_dictionaries) {
        if (dictionary.first == name) {
            dictionary.second = entries;
            return;
        }
    }
    m_dictionaries.emplace_back(name, entries);
}

void FileUtils::removePackageDictionary(const std::string& name) {
    for (auto it = m_dictionaries.begin(); it != m_dictionaries.end(); ++it) {
        if (it->first == name) {
            m_dictionaries.erase(it);
            return;
        }
    }
}

bool FileUtils::setResInfo(const ResourceDictionary& dictionary, const std::string& packagePath,
                           int slot) {
    if (slot < 0 || slot >= kResSlotCount) {
        logPrint(LOG_ERROR, kTag, "resource package slot %d does not exist", slot);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_resMutex);
    // Dictionary and file path are replaced together under the lock, so a reader cannot pair the
    // offsets of one package with the file of another.
    m_resSlots[static_cast<size_t>(slot)] = ResSlot{dictionary, packagePath};
    return true;
}

void FileUtils::clearResInfo() {
    std::lock_guard<std::mutex> lock(m_resMutex);
    m_resSlots = {};
}

int FileUtils::findResSlot(const std::string& path) const {
    // Slot dictionaries are keyed by folded names, so the lookup must fold too. The lowest slot
    // holding the name wins.
    const std::string key = foldResourceName(path);
    std::lock_guard<std::mutex> lock(m_resMutex);
    for (int slot = 0; slot < kResSlotCount; ++slot)
        if (m_resSlots[static_cast<size_t>(slot)].dictionary.count(key))
            return slot;
    return -1;
}

// Builds a name without checking that the file exists. With "ui/a.png" in slot 2 the result is
// "mpq:2/ui/a.png"; found nowhere, it is "assets/ui/a.png". Dictionaries match the exact spelling,
// slots the folded one.
std::string FileUtils::fullPathForFilename(const std::string& path) const {
    if (path.empty() || startsWith(path, "/") || startsWith(path, "assets/") ||
        startsWith(path, kResPrefix))
        return path;
    for (const auto& dictionary : m_dictionaries) {
        auto it = dictionary.second.find(path);
        if (it != dictionary.second.end())
            return it->second;
    }
    // The slot is not held after this call; findResEntry looks the name up again, and fails if the
    // slot has since lost it.
    const int slot = findResSlot(path);
    if (slot >= 0)
        return kResPrefix + std::to_string(slot) + "/" + path;
    return "assets/" + path;
}

// Reads the entry of "mpq:<slot>/<path>": at the size offset the dictionary gives, a
// 32-bit little-endian size and that many bytes, all inside the file.
bool FileUtils::findResEntry(const std::string& fullPath, uint32_t& offset,
                             std::string& packagePath) const {
    const size_t prefix = strlen(kResPrefix);
    // The shortest valid form has 7 characters, such as "mpq:2/a": the prefix takes 4, the digit
    // is at index 4, the "/" at 5 and the name starts at 6.
    if (fullPath.size() < prefix + 3 || fullPath[prefix + 1] != '/')
        return false;
    const int slot = fullPath[prefix] - '0';
    if (slot < 0 || slot >= kResSlotCount)
        return false;
    std::lock_guard<std::mutex> lock(m_resMutex);
    const ResSlot& res = m_resSlots[static_cast<size_t>(slot)];
    auto it = res.dictionary.find(foldResourceName(fullPath.substr(prefix + 2)));
    if (it == res.dictionary.end())
        return false;
    // Offset and path are copied out under the lock, so the file itself can be read without
    // holding it. On false both outputs are untouched.
    offset = it->second;
    packagePath = res.packagePath;
    return true;
}

bool FileUtils::readPackagedFile(const std::string& fullPath,
                                 std::vector<unsigned char>& data) const {
    uint32_t offset = 0;
    std::string packagePath;
    if (!findResEntry(fullPath, offset, packagePath))
        return false;
    // Each call opens its own handle, so concurrent reads of one package do not disturb each
    // other's position.
    FILE* file = fopen(packagePath.c_str(), "rb");
    if (!file)
        return false;
    struct stat st;
    unsigned char sizeField[4];
    bool ok = fstat(fileno(file), &st) == 0 && fseeko(file, offset, SEEK_SET) == 0 &&
              fread(sizeField, 1, 4, file) == 4;
    if (ok) {
        // Bytes 10 02 00 00 (hex) give 0x210 = 528. The top byte is widened before its shift, as a
        // value of 0x80 or more would otherwise reach the sign bit of an int and spoil the sum.
        const uint64_t size = static_cast<uint64_t>(sizeField[0]) | (sizeField[1] << 8) |
                              (sizeField[2] << 16) | (static_cast<uint64_t>(sizeField[3]) << 24);
        // Computed in 64 bits so that a large offset cannot wrap. With offset 100 and size 528 the
        // file must have at least 100 + 4 + 528 = 632 bytes.
        ok = size <= kMaxFileSize &&
             static_cast<uint64_t>(offset) + 4 + size <= static_cast<uint64_t>(st.st_size);
        if (ok) {
            data.resize(static_cast<size_t>(size));
            ok = data.empty() || fread(data.data(), 1, data.size(), file) == data.size();
        }
    }
    fclose(file);
    if (!ok) {
        data.clear();
        logPrint(LOG_ERROR, kTag, "resource package %s is damaged at offset %u",
                 packagePath.c_str(), offset);
    }
    return ok;
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    if (fullPath.empty())
        return false;
    if (startsWith(fullPath, kResPrefix)) {
        uint32_t offset;
        std::string packagePath;
        // Tells only that the slot's dictionary lists the name; the package file is not opened.
        return findResEntry(fullPath, offset, packagePath);
    }
    if (startsWith(fullPath, "/")) {
        FILE* file = fopen(fullPath.c_str(), "rb");
        if (!file)
            return false;
        fclose(file);
        // Opening shows that the file is readable, but may also succeed for a directory, hence the
        // second test.
        return isRegularFile(fullPath);
    }
    return m_package && m_package->contains(fullPath);
}

// Expects a path already resolved by fullPathForFilename: a plain "ui/a.png" is looked up in the
// package as it is, without "assets/". An empty file gives true with empty data.
bool FileUtils::getFileData(const std::string& fullPath, std::vector<unsigned char>& data) const {
    data.clear();
    bool ok = false;
    if (startsWith(fullPath, kResPrefix))
        ok = readPackagedFile(fullPath, data);
    else if (startsWith(fullPath, "/"))
        ok = readPlainFile(fullPath, data);
    else if (m_package && !fullPath.empty())
        ok = m_package->read(fullPath, data);
    if (!ok)
        logPrint(LOG_ERROR, kTag, "cannot read file \"%s\"", fullPath.c_str());
    return ok;
}

int64_t FileUtils::getFreeStorageSize(const std::string& path) const {
    const std::string target = path.empty() ? m_writablePath : path;
    const int64_t free = freeStorageBytes(target);
    if (free < 0)
        logPrint(LOG_ERROR, kTag, "cannot query free space of \"%s\"", target.c_str());
    return free;
}

} // namespace stage
