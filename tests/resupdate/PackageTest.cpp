/*
 * Exercises resource packages from stored names up to reading files out of them. An archive is
 * unpacked into one new package per kind (the _un files), which a merge then combines with the
 * installed package, guided by an operation log. Unpack and merge run in slices that the fixture
 * repeats until they end. The failure tests damage inputs byte by byte or limit the disk, then
 * check that old packages survive and no partial output stays. The last test registers a package's
 * dictionary with the file utilities and reads through it.
 */
#include "ResTestSupport.h"

#include "resverify/ResDictionary.h"
#include "resverify/ResMerge.h"
#include "resverify/ResName.h"
#include "resverify/ResPackage.h"
#include "resverify/ResUnpack.h"
#include "stage/io/FileUtils.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using packager::Resource;
using restest::fileExists;
using restest::packageContents;
using restest::readFile;

namespace {

class PackageTest : public ::testing::Test {
protected:
    // Runs slices until the unpack ends.
    ResStep unpackAll(const std::string& archive, bool apkMode) {
        // The unpacker lives for this call alone, so it is already destroyed when a test looks at
        // the files.
        ResUnpack unpack(&m_clock);
        // The last argument is on for updates and off for an APK. UnpackRoutesByDecodedName finds
        // the update archive gone afterwards and the APK still there.
        if (!unpack.open(archive, apkMode, !apkMode))
            return ResStep::kFailed;
        ResStep step;
        while ((step = unpack.step(2)) == ResStep::kPaused)
            ++m_slices;
        return step;
    }
    // Each call uses a fresh ResMerge, so nothing carries over between merges except the files.
    // The log may be null, and entries are then merged without one.
    ResStep mergeKind(int kind, const LogDictionary* log) {
        ResMerge merge(&m_clock);
        merge.setLog(log);
        ResStep step;
        while ((step = merge.step(kind, 2)) == ResStep::kPaused)
            ++m_slices;
        return step;
    }

    restest::StorageRoot m_root;
    // Paired with the small budget of 2 given to each step, this clock makes the work pause, so
    // the tests also cover resuming.
    restest::TickingClock m_clock{1};
    // Pauses summed over the calls of one test; a value above zero proves that work was really
    // split.
    int m_slices = 0;
};

} // namespace

// Stored names are Base64. For "a", 0x61 is 01100001: its first six bits are 24, "Y", the other
// two padded with zeros are 16, "Q", and "==" fills the group of four.
TEST(ResNameTest, StoredNames) {
    const struct {
        const char* path;
        const char* stored;
    } cases[] = {
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"lua/QnMain.lua", "bHVhXFFuTWFpbi5sdWE="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encryptionPath(c.path), c.stored);
        std::string decoded;
        ASSERT_TRUE(decryptionPath(c.stored, decoded));
        EXPECT_EQ(decoded, c.path);
    }
    // In order: nothing, a length that is no multiple of four, too few symbols, a symbol after
    // padding, one outside the alphabet, and padding before the end.
    for (const char* bad : {"", "YQ", "Y===", "YQ=a", "Y@==", "YQ==YQ=="}) {
        // Filled beforehand, so the check below shows that a failed decode clears the output.
        std::string decoded = "x";
        EXPECT_FALSE(decryptionPath(bad, decoded)) << bad;
        EXPECT_TRUE(decoded.empty());
    }
}

TEST(ResNameTest, NamesFromOutsideStayInside) {
    // Two dots are harmful only as a whole path component; inside or at the front of a longer name
    // they are allowed.
    for (const char* good : {"a.zip", "resuser/music/c.ogg", "x..y/z", "..a", "a/.b"})
        EXPECT_TRUE(isSafeResName(good)) << good;
    // Backslashes and drive letters are refused as well as slashes, whatever the platform's own
    // separator is.
    for (const char* bad :
         {"", "/etc/passwd", "\\x", "C:x", "..", "../a", "a/../b", "a\\..\\b", "a/.."})
        EXPECT_FALSE(isSafeResName(bad)) << bad;
}

TEST_F(PackageTest, WriteAndReadEntries) {
    FILE* file = fopen(m_root.res("p.mpq").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(writeResData(file, "YQ==", "hello", 5), 0);
    EXPECT_EQ(writeResData(file, "YWI=", "", 0), 0);
    // Null arguments return 0 just as a successful write does. That they add nothing shows only in
    // the byte comparison below.
    EXPECT_EQ(writeResData(nullptr, "YQ==", "x", 1), 0);
    EXPECT_EQ(writeResData(file, nullptr, "x", 1), 0);
    EXPECT_EQ(writeResData(file, "YQ==", nullptr, 1), 0);
    // Closing flushes the buffered entries; the file is read back by path next.
    fclose(file);
    // name length 4, "YQ==", size offset 12, size 5, "hello"; then the second entry.
    const std::string bytes = readFile(m_root.res("p.mpq"));
    // The offset field holds the position of the size field: 4 + 4 + 4 = 12 in the first entry.
    // The second starts at 21, so its field holds 21 + 12 = 33, or 0x21. The explicit length is
    // needed because the bytes contain zeros.
    EXPECT_EQ(bytes, std::string("\4\0\0\0YQ==\x0c\0\0\0\5\0\0\0hello"
                                 "\4\0\0\0YWI=\x21\0\0\0\0\0\0\0",
                                 21 + 16));
    EXPECT_EQ(getFileSize(m_root.res("p.mpq").c_str()), 37);
    EXPECT_EQ(getFileSize(m_root.res("none").c_str()), -1);
    EXPECT_EQ(getFileSize(nullptr), -1);
    EXPECT_EQ(packageContents(m_root.res("p.mpq")),
              (std::map<std::string, std::string>{{"a", "hello"}, {"ab", ""}}));
}

// Every cut of a package and every damaged header is found before any read goes past the
// file: no dictionary, and the status says why.
TEST_F(PackageTest, DamagedPackagesGiveNoDictionary) {
    ASSERT_TRUE(packager::writePackage(m_root.res("good.mpq"),
                                       {{"lua/a.lua", "print(1)"}, {"ui/b.png", "PNG"}}));
    const std::string good = readFile(m_root.res("good.mpq"));
    const size_t nameLength = encryptionPath("lua/a.lua").size();
    // Length field, name, two 4-byte fields and the 8 bytes of "print(1)". The 9-byte path is
    // stored in 12 characters, so the entry ends at 32.
    const size_t firstEnd = 4 + nameLength + 8 + 8;
    std::vector<std::pair<std::string, std::string>> damaged;
    for (size_t cut = 1; cut < good.size(); ++cut)
        if (cut != firstEnd) // the end of the first entry is a whole package
            damaged.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    std::string badOffset = good;
    // Changes the lowest byte of the size offset from 20 to 21, which no longer matches the
    // field's position.
    badOffset[4 + nameLength] ^= 1;
    damaged.emplace_back("size offset", badOffset);
    std::string hugeName = good;
    // Sets the top byte of the little-endian length. The value stays positive as a signed int, so
    // a test for negative lengths alone would miss it.
    hugeName[3] = '\x7f';
    damaged.emplace_back("name length", hugeName);
    std::string hugeSize = good;
    // The same for the top byte of the size, which lies after the name and the offset field.
    hugeSize[4 + nameLength + 4 + 3] = '\x7f';
    damaged.emplace_back("size", hugeSize);
    // Twelve zero bytes make a complete header with no name and no data.
    damaged.emplace_back("zero name", std::string(12, '\0'));
    for (const auto& c : damaged) {
        ASSERT_TRUE(packager::writeFile(m_root.res("bad.mpq"), c.second));
        ResDictionaryStatus status;
        EXPECT_EQ(createResDictionary("bad.mpq", true, &status), nullptr) << c.first;
        EXPECT_EQ(status, ResDictionaryStatus::kDamaged) << c.first;
    }
    ResDictionaryStatus status;
    // A file that is not there must be told apart from a damaged one, though both return null.
    EXPECT_EQ(createResDictionary("missing.mpq", false, &status), nullptr);
    EXPECT_EQ(status, ResDictionaryStatus::kMissing);
    // A full path is accepted here as well as the bare names used above.
    auto dictionary = createResDictionary(m_root.res("good.mpq"), true, &status);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->keys, (std::vector<std::string>{"lua/a.lua", "ui/b.png"}));
}

TEST_F(PackageTest, OperationLogs) {
    const std::string a = encryptionPath("lua/a.lua"), b = encryptionPath("ui/b.png");
    // One operation character, a 4-byte little-endian length, then the name. The length is a
    // separate argument so that a record can lie about it; 259 is written as 03 01 00 00.
    auto record = [](char op, const std::string& name, uint32_t length) {
        std::string r(1, op);
        for (int i = 0; i < 4; ++i)
            r += static_cast<char>(length >> (8 * i));
        return r + name;
    };
    // The record with operation 9 is skipped without failing the log. The last one has the longest
    // accepted name, 259 characters.
    const std::string valid = record('3', a, a.size()) + record('1', b, b.size()) +
                              record('9', "x", 1) + record('2', std::string(259, 'n'), 259);
    ASSERT_TRUE(packager::writeFile(m_root.res("u.log"), valid));
    LogDictionary log;
    ASSERT_TRUE(createLogDictionary("u.log", log));
    EXPECT_EQ(log, (LogDictionary{{a, 3}, {b, 1}, {std::string(259, 'n'), 2}}));
    // Reading a log consumes it: the file is gone and a second read fails.
    EXPECT_FALSE(fileExists(m_root.res("u.log")));
    EXPECT_FALSE(createLogDictionary("u.log", log));

    // Lengths outside 1..259 or beyond the remaining bytes are refused. The last one is -1 when
    // read as a signed int.
    const std::pair<const char*, std::string> bad[] = {
        {"length 0", record('3', "", 0)},
        {"length 260", record('3', std::string(260, 'n'), 260)},
        {"length past the end", record('3', a, a.size() + 1)},
        {"cut header", record('3', a, a.size()).substr(0, 3)},
        {"negative length", record('3', a, 0xffffffffu)},
    };
    for (const auto& c : bad) {
        ASSERT_TRUE(packager::writeFile(m_root.res("bad.log"), c.second));
        EXPECT_FALSE(createLogDictionary("bad.log", log)) << c.first;
    }
}

// Entries go to the package of their kind under their stored name; in APK-resource mode
// only the application's assets count and music becomes plain files.
TEST_F(PackageTest, UnpackRoutesByDecodedName) {
    // The folder inside the path picks the package, at any depth, as "x/lua/b.lua" shows. What
    // matches no kind goes to other_un.mpq.
    const std::vector<Resource> update = {
        {"resuser/UI/a.png", "A"},  {"x/lua/b.lua", "B"}, {"resuser/music/c.ogg", "C"},
        {"resuser/map/m.map", "M"}, {"other/o.txt", "O"}, {"empty.txt", ""},
    };
    ASSERT_TRUE(packager::writeArchive(m_root.res("u.zip"), update));
    ASSERT_EQ(unpackAll(m_root.res("u.zip"), false), ResStep::kDone);
    EXPECT_GT(m_slices, 0);
    EXPECT_FALSE(fileExists(m_root.res("u.zip")));
    using Contents = std::map<std::string, std::string>;
    EXPECT_EQ(packageContents(m_root.res("ui_un.mpq")), (Contents{{"resuser/UI/a.png", "A"}}));
    EXPECT_EQ(packageContents(m_root.res("lua_un.mpq")), (Contents{{"x/lua/b.lua", "B"}}));
    EXPECT_EQ(packageContents(m_root.res("music_un.mpq")),
              (Contents{{"resuser/music/c.ogg", "C"}}));
    EXPECT_EQ(packageContents(m_root.res("map_un.mpq")), (Contents{{"resuser/map/m.map", "M"}}));
    // "empty.txt" is missing here: an entry without data is dropped.
    EXPECT_EQ(packageContents(m_root.res("other_un.mpq")), (Contents{{"other/o.txt", "O"}}));

    const std::vector<Resource> apk = {
        {"assets/resuser/UI/a.png", "A"},
        {"assets/resuser/music/c.ogg", "C"},
        {"classes/resuser/UI/skipped.png", "S"},
    };
    // Runs over the packages left by the first unpack, so the checks below also show that they are
    // replaced and not appended to.
    ASSERT_TRUE(packager::writeArchive(m_root.res("apk.zip"), apk));
    ASSERT_EQ(unpackAll(m_root.res("apk.zip"), true), ResStep::kDone);
    EXPECT_TRUE(fileExists(m_root.res("apk.zip")));
    EXPECT_EQ(packageContents(m_root.res("ui_un.mpq")),
              (Contents{{"assets/resuser/UI/a.png", "A"}}));
    EXPECT_EQ(packageContents(m_root.res("music_un.mpq")), Contents{});
    // The plain file loses the "assets/" prefix, while packaged entries keep it in their names.
    EXPECT_EQ(readFile(m_root.res("resuser/music/c.ogg")), "C");
}

// A bad archive fails the unpack, leaves no new package behind and writes nothing
// outside the resource directory.
TEST_F(PackageTest, BadArchivesFail) {
    ASSERT_TRUE(
        packager::writeArchive(m_root.res("good.zip"), {{"lua/a.lua", std::string(4000, 'a')}}));
    std::string corrupt = readFile(m_root.res("good.zip"));
    // Inside the deflated data, after the local header and its name and extra field: the
    // CRC check fails.
    const size_t dataStart =
        30 + static_cast<unsigned char>(corrupt[26]) + static_cast<unsigned char>(corrupt[28]);
    corrupt[dataStart + 2] ^= 0x55;
    // The first archive starts with a good entry, so a package is already under way when the bad
    // name is met. It must be gone afterwards too.
    const std::pair<const char*, std::vector<Resource>> badNames[] = {
        {"parent", {{"lua/ok.lua", "1"}, {"../escape.txt", "E"}}},
        {"absolute", {{"/tmp/escape.txt", "E"}}},
    };
    for (const auto& c : badNames) {
        ASSERT_TRUE(packager::writeArchive(m_root.res("bad.zip"), c.second));
        EXPECT_EQ(unpackAll(m_root.res("bad.zip"), false), ResStep::kFailed) << c.first;
    }
    // Without "assets/", two of the parent steps lead back to the resource directory and the third
    // leaves it.
    ASSERT_TRUE(packager::writeArchive(m_root.res("apk.zip"),
                                       {{"assets/resuser/music/../../../x.ogg", "E"}}));
    EXPECT_EQ(unpackAll(m_root.res("apk.zip"), true), ResStep::kFailed);
    for (const std::string& bytes : {corrupt, std::string("PK\3\4 not a zip"), std::string()}) {
        ASSERT_TRUE(packager::writeFile(m_root.res("bad.zip"), bytes));
        EXPECT_EQ(unpackAll(m_root.res("bad.zip"), false), ResStep::kFailed);
    }
    // Checked once after the failures, so a package left by any of them shows up here.
    for (const char* name :
         {"map_un.mpq", "music_un.mpq", "ui_un.mpq", "lua_un.mpq", "other_un.mpq"})
        EXPECT_FALSE(fileExists(m_root.res(name))) << name;
    EXPECT_FALSE(fileExists(m_root.path() + "/escape.txt"));
    EXPECT_FALSE(fileExists("/tmp/escape.txt"));
}

TEST_F(PackageTest, MergeUnderLog) {
    const std::vector<Resource> old = {
        {"lua/keep.lua", "K"}, {"lua/both.lua", "old"}, {"lua/gone.lua", "G"}};
    ASSERT_TRUE(packager::writePackage(m_root.res("lua.mpq"), old));
    ASSERT_TRUE(packager::writePackage(m_root.res("lua_un.mpq"),
                                       {{"lua/both.lua", "new"}, {"lua/added.lua", "A"}}));
    // The log is keyed by stored names, not paths. Operation 3 removes the old entry; operation 1
    // on "keep" leaves it in place.
    const LogDictionary log = {{encryptionPath("lua/gone.lua"), 3},
                               {encryptionPath("lua/keep.lua"), 1}};
    ASSERT_EQ(mergeKind(kResLua, &log), ResStep::kDone);
    EXPECT_GT(m_slices, 0);
    const std::string merged = readFile(m_root.res("lua.mpq"));
    EXPECT_EQ(packageContents(m_root.res("lua.mpq")),
              (std::map<std::string, std::string>{
                  {"lua/keep.lua", "K"}, {"lua/both.lua", "new"}, {"lua/added.lua", "A"}}));
    // "new" only once: the entry from both packages is not written twice.
    EXPECT_EQ(merged.find("new"), merged.rfind("new"));
    // The new package is used up and the intermediate file has gone, leaving only lua.mpq.
    EXPECT_FALSE(fileExists(m_root.res("lua_un.mpq")));
    EXPECT_FALSE(fileExists(m_root.res("lua_merge.mpq")));

    // A kind whose new package is empty or missing keeps its package byte for byte.
    ASSERT_TRUE(packager::writeFile(m_root.res("lua_un.mpq"), ""));
    // The first call meets the empty file, the second whatever that call left.
    EXPECT_EQ(mergeKind(kResLua, &log), ResStep::kDone);
    EXPECT_EQ(mergeKind(kResLua, &log), ResStep::kDone);
    EXPECT_EQ(readFile(m_root.res("lua.mpq")), merged);
    EXPECT_FALSE(fileExists(m_root.res("lua_un.mpq")));

    // A kind without a package yet gets the new one.
    ASSERT_TRUE(packager::writePackage(m_root.res("map_un.mpq"), {{"resuser/map/a", "1"}}));
    // A null log is accepted.
    EXPECT_EQ(mergeKind(kResMap, nullptr), ResStep::kDone);
    EXPECT_EQ(packageContents(m_root.res("map.mpq")),
              (std::map<std::string, std::string>{{"resuser/map/a", "1"}}));
}

// The merge writes exactly what the package writer writes for the merged entries, in
// their order, whatever their sizes: entries crossing the merge's output buffer, one
// larger than that buffer, empty ones.
TEST_F(PackageTest, MergeWritesThePackageOfTheMergedEntries) {
    // The pattern repeats after 251 bytes, which does not divide a power-of-two buffer, so bytes
    // copied from the wrong place show up. The prefix keeps old and new names apart.
    auto entries = [](int count, size_t size, const std::string& prefix) {
        std::vector<Resource> list;
        for (int i = 0; i < count; ++i) {
            std::string data(size, '\0');
            for (size_t j = 0; j < size; ++j)
                data[j] = static_cast<char>((i * 31 + j * 7) % 251);
            list.push_back({"lua/" + prefix + std::to_string(i), data});
        }
        return list;
    };
    // In the second case 400 old and 400 new entries of about 3000 bytes make roughly 2.4 million,
    // more than two buffers of 1 << 20.
    struct Case {
        const char* name;
        int count;
        size_t size;
    } cases[] = {{"empty entries", 3, 0},
                 {"entries across buffer ends", 400, 3001},
                 {"entries larger than the buffer", 2, (1 << 20) + 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Resource> old = entries(c.count, c.size, "o");
        std::vector<Resource> fresh = entries(c.count, c.size + 1, "n");
        // Shares its path with the first old entry, so the merge has one replacement among the
        // additions.
        fresh.push_back({old.front().path, "replaced"});
        ASSERT_TRUE(packager::writePackage(m_root.res("lua.mpq"), old));
        ASSERT_TRUE(packager::writePackage(m_root.res("lua_un.mpq"), fresh));
        ASSERT_EQ(mergeKind(kResLua, nullptr), ResStep::kDone);

        // A replaced entry keeps its old position. The added ones follow in their own order,
        // without the last, which was the replacement.
        std::vector<Resource> merged = old;
        merged.front().data = "replaced";
        merged.insert(merged.end(), fresh.begin(), fresh.end() - 1);
        ASSERT_TRUE(packager::writePackage(m_root.res("expected.mpq"), merged));
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of bytes.
        EXPECT_TRUE(readFile(m_root.res("lua.mpq")) == readFile(m_root.res("expected.mpq")));
    }
}

// A damaged package on either side, or a disk that fills up, fails the merge and leaves
// the old package as it was.
TEST_F(PackageTest, FailedMergeKeepsOldPackage) {
    std::vector<Resource> old;
    for (int i = 0; i < 50; ++i)
        old.push_back(
            {"ui/" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26))});
    ASSERT_TRUE(packager::writePackage(m_root.res("ui.mpq"), old));
    const std::string before = readFile(m_root.res("ui.mpq"));
    ASSERT_TRUE(
        packager::writePackage(m_root.res("new.mpq"), {{"ui/new", std::string(5000, 'n')}}));
    const std::string fresh = readFile(m_root.res("new.mpq"));

    // One byte short, so the last entry's data runs past the end of the file.
    ASSERT_TRUE(packager::writeFile(m_root.res("ui_un.mpq"), fresh.substr(0, fresh.size() - 1)));
    EXPECT_EQ(mergeKind(kResUi, nullptr), ResStep::kFailed);
    EXPECT_EQ(readFile(m_root.res("ui.mpq")), before);

    // Now the installed package is the short one. Even then the merge must leave its bytes as they
    // are.
    ASSERT_TRUE(packager::writeFile(m_root.res("ui.mpq"), before.substr(0, before.size() - 7)));
    ASSERT_TRUE(packager::writeFile(m_root.res("ui_un.mpq"), fresh));
    EXPECT_EQ(mergeKind(kResUi, nullptr), ResStep::kFailed);
    EXPECT_EQ(readFile(m_root.res("ui.mpq")), before.substr(0, before.size() - 7));

    // The disk fills up: a limit on the size of written files, as a full card would.
    ASSERT_TRUE(packager::writeFile(m_root.res("ui.mpq"), before));
    ASSERT_TRUE(packager::writeFile(m_root.res("ui_un.mpq"), fresh));
    // By default this signal ends the process; ignored, it lets the oversized write fail with an
    // error that the merge can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered, so it can be raised again. Half the old package is less than
    // the merged output needs, so the failure comes partway through.
    limited.rlim_cur = before.size() / 2;
    setrlimit(RLIMIT_FSIZE, &limited);
    // The result is kept until the limit is lifted, because the limit applies to the whole
    // process, including anything the test itself writes.
    const ResStep step = mergeKind(kResUi, nullptr);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(step, ResStep::kFailed);
    EXPECT_EQ(readFile(m_root.res("ui.mpq")), before);
    EXPECT_FALSE(fileExists(m_root.res("ui_merge.mpq")));
}

// The file utilities find packaged resources by the folded name, in whatever case it is
// asked for, and read them byte for byte; a damaged package fails the read cleanly.
TEST_F(PackageTest, ReadsThroughRegisteredDictionaries) {
    const std::vector<Resource> resources = {{"UI/Icon_A.png", "icon"}, {"lua/m.lua", "return 1"}};
    ASSERT_TRUE(packager::writePackage(m_root.res("ui.mpq"), resources));
    auto dictionary = createResDictionary("ui.mpq", true);
    ASSERT_NE(dictionary, nullptr);
    // Keys are lower-cased and "_" becomes 0x7F. The literal is split because the "a" after \x7f
    // would otherwise be read as another hex digit.
    EXPECT_EQ(dictionary->keys[0], std::string("ui/icon\x7f"
                                               "a.png"));
    stage::FileUtils* files = stage::FileUtils::sharedFileUtils();
    ASSERT_TRUE(files->setResInfo(dictionary->offsets, m_root.res("ui.mpq"), 2));
    // Number 2 is accepted and number 5 is refused.
    EXPECT_FALSE(files->setResInfo(dictionary->offsets, m_root.res("ui.mpq"), 5));
    std::vector<unsigned char> data;
    for (const char* asked : {"UI/Icon_A.png", "ui/icon_a.png", "UI/ICON_A.PNG"}) {
        const std::string full = files->fullPathForFilename(asked);
        EXPECT_TRUE(files->isFileExist(full)) << asked;
        ASSERT_TRUE(files->getFileData(full, data)) << asked;
        EXPECT_EQ(std::string(data.begin(), data.end()), "icon");
    }
    // "_" folds to 0x7F, which no other character reaches: "UI/Icon A.png" is not it.
    EXPECT_EQ(files->fullPathForFilename("UI/Icon A.png"), "assets/UI/Icon A.png");
    // This test registers its package as number 2, so a path naming number 1 finds nothing.
    EXPECT_FALSE(files->isFileExist("mpq:1/UI/Icon_A.png"));

    const std::string bytes = readFile(m_root.res("ui.mpq"));
    // Shortened after registration: the dictionary still holds the intact file's offsets, so the
    // read itself must notice that the last entry has lost 3 bytes.
    ASSERT_TRUE(packager::writeFile(m_root.res("ui.mpq"), bytes.substr(0, bytes.size() - 3)));
    EXPECT_FALSE(files->getFileData(files->fullPathForFilename("lua/m.lua"), data));
    // The vector held "icon" from the loop above, so a failed read must clear it.
    EXPECT_TRUE(data.empty());
}
