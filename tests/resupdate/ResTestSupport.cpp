/*
 * Gives a test a scratch directory and reads back what landed in it. Constructing the root makes
 * the directory and points the shared file utilities at it; destroying it drops both, so the
 * object has to outlive its test's file work. The readers turn a package and a list of resources
 * into the same kind of map, so that one equality check compares them.
 */
#include "ResTestSupport.h"

#include "resverify/ResName.h"
#include "resverify/ResPackage.h"
#include "stage/io/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace restest {

StorageRoot::StorageRoot() {
    char pattern[] = "/tmp/qn_resupdate_XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    m_path = made ? made : "/tmp";
    std::filesystem::create_directories(m_path + "/qngame");
    stage::FileUtils::sharedFileUtils()->setWritablePath(m_path);
}

StorageRoot::~StorageRoot() {
    // The shared instance was given this root as its writable path, so it goes before the
    // directory does.
    stage::FileUtils::purgeFileUtils();
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string StorageRoot::res(const std::string& name) const {
    return m_path + "/qngame/" + name;
}

std::string readFile(const std::string& path) {
    // A missing file reads as an empty string; fileExists tells the two apart.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::map<std::string, std::string> packageContents(const std::string& path) {
    std::map<std::string, std::string> out;
    ResPackageReader reader;
    if (!reader.open(path))
        return out;
    std::string stored, decoded;
    uint32_t sizeOffset, size;
    std::vector<char> data;
    while (reader.next(stored, sizeOffset, size)) {
        EXPECT_TRUE(decryptionPath(stored, decoded)) << stored;
        EXPECT_TRUE(reader.readEntry(sizeOffset, data));
        // A name stored twice keeps the data of its later entry.
        out[decoded] = std::string(data.begin(), data.end());
    }
    if (reader.damaged())
        out["DAMAGED"] = "";
    return out;
}

std::map<std::string, std::string> contentsOf(const std::vector<packager::Resource>& resources) {
    std::map<std::string, std::string> out;
    for (const auto& resource : resources)
        out[resource.path] = resource.data;
    return out;
}

} // namespace restest
