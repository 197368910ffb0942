#pragma once
// File access: the application package (a directory laid out like the package, or a zip
// archive of the same layout, holding assets/...), the writable storage root, and the
// registered resource-package dictionaries.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stage {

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

    // Full path of a relative path: the registered dictionaries first, then the package
    // entry "assets/<path>"; a path that starts with "assets/" or "/" is taken as it is.
    std::string fullPathForFilename(const std::string& path) const;
    // Whether a full path (package entry or file system path) exists.
    bool isFileExist(const std::string& fullPath) const;
    // Reads a whole file given by full path; false when it cannot be read.
    bool getFileData(const std::string& fullPath, std::vector<unsigned char>& data) const;
    // Free bytes on the file system holding path (the storage root by default); -1 when
    // it cannot be queried.
    int64_t getFreeStorageSize(const std::string& path = std::string()) const;

private:
    FileUtils();
    ~FileUtils();
    struct Package;
    std::unique_ptr<Package> m_package;
    std::string m_packagePath;
    std::string m_writablePath;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> m_dictionaries;
};

} // namespace stage
