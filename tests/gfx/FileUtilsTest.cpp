/*
 * Tests how FileUtils turns names into paths and reads files from directory packages, zip packages
 * and absolute paths. Each kind of package is filled with the same entries in a temporary
 * directory and then put through expectPackageReads(), so both must behave alike. Other tests
 * cover damaged or unusable packages, the dictionaries that redirect names, and the writable path.
 * They share one FileUtils instance, which is purged after each test so that packages and
 * dictionaries don't carry over.
 */
#include "GfxTestSupport.h"

#include "stage/io/FileUtils.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <zip.h>

using stage::FileUtils;

namespace {

const std::string kLogo = "logo bytes \x01\x02\x03";
const std::string kScript = "print('hello')\n";

// Builds a zip package with minizip; level 0 stores an entry as it is.
std::string makeZip(const gfxtest::TempDir& dir, const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& entries, int level) {
    // The package lands in the caller's TempDir and disappears with it. An entry name ending in a
    // slash makes a directory entry.
    const std::string path = dir.path() + "/" + name;
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const auto& entry : entries) {
        zip_fileinfo info = {};
        // The method has to agree with the level: 0 stores the bytes unchanged, anything else
        // deflates them.
        EXPECT_EQ(zipOpenNewFileInZip64(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0,
                                        nullptr, level ? Z_DEFLATED : 0, level, 0),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, entry.second.data(),
                                      static_cast<unsigned int>(entry.second.size())),
                  ZIP_OK);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

std::string asText(const std::vector<unsigned char>& data) {
    return std::string(data.begin(), data.end());
}

class FileUtilsTest : public ::testing::Test {
protected:
    void TearDown() override { FileUtils::purgeFileUtils(); }
    FileUtils* files() { return FileUtils::sharedFileUtils(); }

    // The same checks for every kind of package.
    void expectPackageReads() {
        std::vector<unsigned char> data;
        EXPECT_EQ(files()->fullPathForFilename("resverify/logo.png"), "assets/resverify/logo.png");
        EXPECT_TRUE(files()->isFileExist("assets/resverify/logo.png"));
        ASSERT_TRUE(files()->getFileData(files()->fullPathForFilename("resverify/logo.png"), data));
        EXPECT_EQ(asText(data), kLogo);
        ASSERT_TRUE(files()->getFileData("assets/lua/QnMain", data));
        EXPECT_EQ(asText(data), kScript);
        // A directory doesn't count as a file, whether it is a real one or an entry in a zip.
        EXPECT_FALSE(files()->isFileExist("assets/lua"));
        EXPECT_FALSE(files()->isFileExist("assets/missing.png"));
        // The vector still holds the script here, so finding it empty shows that a failed read
        // clears old data.
        EXPECT_FALSE(files()->getFileData("assets/missing.png", data));
        EXPECT_TRUE(data.empty());
        // An empty file reads successfully. The return value, not the size of the data, tells it
        // from a missing one.
        ASSERT_TRUE(files()->getFileData("assets/empty", data));
        EXPECT_TRUE(data.empty());
    }

    gfxtest::TempDir m_dir;
};

} // namespace

TEST_F(FileUtilsTest, DirectoryPackage) {
    m_dir.write("pkg/assets/resverify/logo.png", kLogo);
    m_dir.write("pkg/assets/lua/QnMain", kScript);
    m_dir.write("pkg/assets/empty", std::string());
    // The path may end in a slash.
    ASSERT_TRUE(files()->setPackagePath(m_dir.path() + "/pkg/"));
    expectPackageReads();
}

TEST_F(FileUtilsTest, ZipPackageStoredAndDeflated) {
    // The second round sets a new package over the first without a purge between them.
    for (int level : {0, 9}) {
        const std::string zip = makeZip(m_dir, "pkg" + std::to_string(level) + ".zip",
                                        {{"assets/resverify/logo.png", kLogo},
                                         {"assets/lua/", ""},
                                         {"assets/lua/QnMain", kScript},
                                         {"assets/empty", ""}},
                                        level);
        ASSERT_TRUE(files()->setPackagePath(zip)) << "level " << level;
        expectPackageReads();
    }
}

TEST_F(FileUtilsTest, DamagedZipEntryFailsItsCrcCheck) {
    const std::string payload(300, 'x');
    // Level 0 keeps the payload readable in the archive, so the search below can find it.
    const std::string zip = makeZip(m_dir, "pkg.zip", {{"assets/a.txt", payload}}, 0);
    std::vector<uint8_t> bytes = gfxtest::readAll(zip);
    auto it = std::search(bytes.begin(), bytes.end(), payload.begin(), payload.end());
    ASSERT_NE(it, bytes.end());
    // One changed byte leaves the sizes and the archive's directory intact. The package therefore
    // still opens, and the mismatch with the stored CRC shows when the entry is read.
    it[100] = 'y';
    m_dir.write("pkg.zip", bytes);
    ASSERT_TRUE(files()->setPackagePath(zip));
    std::vector<unsigned char> data;
    EXPECT_FALSE(files()->getFileData("assets/a.txt", data));
    EXPECT_TRUE(data.empty());
}

TEST_F(FileUtilsTest, PackagesThatCannotBeOpened) {
    // The bytes begin like a zip entry, but the central directory that a reader needs is absent.
    const std::string notZip = m_dir.write("not.zip", std::string("PK\x03\x04 but nothing else"));
    for (const std::string& path : {m_dir.path() + "/absent", notZip, std::string()}) {
        EXPECT_FALSE(files()->setPackagePath(path)) << path;
        // A refused package leaves no path behind, and later reads fail instead of finding
        // something else.
        EXPECT_TRUE(files()->getPackagePath().empty());
        std::vector<unsigned char> data;
        EXPECT_FALSE(files()->getFileData("assets/a", data));
        EXPECT_FALSE(files()->isFileExist("assets/a"));
    }
}

TEST_F(FileUtilsTest, FullPathRules) {
    // The targets need not exist, because these checks resolve names and open nothing. The order
    // of registration matters: both dictionaries know ui/button.png, and "ui" comes first.
    files()->addPackageDictionary("ui", {{"ui/button.png", "/storage/ui.mpq"}});
    files()->addPackageDictionary(
        "map", {{"ui/button.png", "/storage/map.mpq"}, {"map/1.map", "/storage/map.mpq"}});
    const struct {
        const char* path;
        const char* full;
    } cases[] = {
        {"ui/button.png", "/storage/ui.mpq"}, // first registered dictionary wins
        {"map/1.map", "/storage/map.mpq"},
        {"lua/QnMain", "assets/lua/QnMain"},
        {"assets/ui/button.png", "assets/ui/button.png"}, // taken as it is
        {"/abs/file", "/abs/file"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files()->fullPathForFilename(c.path), c.full) << c.path;
    // With "ui" gone the entry in "map" takes over. Once "map" is empty too, the name falls back
    // to the assets/ prefix.
    files()->removePackageDictionary("ui");
    EXPECT_EQ(files()->fullPathForFilename("ui/button.png"), "/storage/map.mpq");
    // Registering a name again replaces its dictionary.
    files()->addPackageDictionary("map", {});
    EXPECT_EQ(files()->fullPathForFilename("ui/button.png"), "assets/ui/button.png");
}

TEST_F(FileUtilsTest, AbsolutePathsWritableRootAndFreeSpace) {
    const std::string file = m_dir.write("storage/qn_log.txt", std::string("log"));
    std::vector<unsigned char> data;
    // No package is set in this test: an absolute path is read directly from the file system.
    ASSERT_TRUE(files()->getFileData(file, data));
    EXPECT_EQ(asText(data), "log");
    EXPECT_TRUE(files()->isFileExist(file));
    EXPECT_FALSE(files()->isFileExist(m_dir.path() + "/storage"));
    EXPECT_FALSE(files()->getFileData(m_dir.path() + "/storage", data));

    files()->setWritablePath(m_dir.path() + "/storage");
    // The slash is added when the given path lacks one.
    EXPECT_EQ(files()->getWritablePath(), m_dir.path() + "/storage/");
    EXPECT_GT(files()->getFreeStorageSize(), 0);
    // -1 marks a path that cannot be queried, so it can't be mistaken for a full disk.
    EXPECT_EQ(files()->getFreeStorageSize(m_dir.path() + "/absent/dir"), -1);
}
