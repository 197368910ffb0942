#pragma once
// File access: the application package (a directory laid out like the package, or a zip
// archive of the same layout, holding assets/...), the writable storage root, and the
// registered resource-package dictionaries.
#include "stage/io/ResourceName.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stage {

template <typename T> class SharedInstance;

class FileUtils {
public:
    static FileUtils* sharedFileUtils();
    static void purgeFileUtils();

    // The application package: a directory or a zip file.
    bool setPackagePath(const std::string& path);
    const std::string& getPackagePath() const { return m_packagePath; }

    // Storage root (external storage), always ending with "/".
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const { return m_writablePath; }

    // Resource-package dictionaries: relative path -> full path of the file that holds
    // it. Looked up before the package.
    void addPackageDictionary(const std::string& name,
                              const std::map<std::string, std::string>& entries);
    void removePackageDictionary(const std::string& name);

    // Resource packages, one per slot (0 to kResSlotCount - 1): the dictionary of a
    // package file (folded entry name -> offset of the entry's size field, see
    // foldResourceName) and the file's path. A later call replaces the slot's package.
    static constexpr int kResSlotCount = 5;
    bool setResInfo(const ResourceDictionary& dictionary, const std::string& packagePath, int slot);
    void clearResInfo();

    // Full path of a relative path: the registered dictionaries first, then the resource
    // packages by slot (the full path of a packaged resource is "mpq:<slot>/<path>"),
    // then the package entry "assets/<path>"; a path that starts with "assets/" or "/" is
    // taken as it is.
    std::string fullPathForFilename(const std::string& path) const;
    // Whether a full path (package entry or file system path) exists.
    bool isFileExist(const std::string& fullPath) const;
    // Reads a whole file given by full path; false when it cannot be read.
    bool getFileData(const std::string& fullPath, std::vector<unsigned char>& data) const;
    // Free bytes on the file system holding path (the storage root by default); -1 when
    // it cannot be queried.
    int64_t getFreeStorageSize(const std::string& path = std::string()) const;

private:
    friend class SharedInstance<FileUtils>;
    struct ResSlot {
        ResourceDictionary dictionary;
        std::string packagePath;
    };
    // The slot holding path, or -1.
    int findResSlot(const std::string& path) const;
    // The entry that a full path "mpq:<slot>/<path>" names.
    bool findResEntry(const std::string& fullPath, uint32_t& offset,
                      std::string& packagePath) const;
    bool readPackagedFile(const std::string& fullPath, std::vector<unsigned char>& data) const;

    FileUtils();
    ~FileUtils();
    struct Package;
    std::unique_ptr<Package> m_package;
    std::string m_packagePath;
    std::string m_writablePath;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> m_dictionaries;
    // The texture loader reads from its own thread while the slots may be set.
    mutable std::mutex m_resMutex;
    std::array<ResSlot, kResSlotCount> m_resSlots;
};

} // namespace stage
