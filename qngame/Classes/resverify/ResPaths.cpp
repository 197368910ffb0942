/*
 * Builds paths below the writable root, probes whether files can be created there, and makes
 * directories.
 */
#include "resverify/ResPaths.h"

#include "stage/io/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {
bool canCreate(const std::string& path) {
    // Opening with "w" empties an existing file and the probe then deletes it, so path must name a
    // file that nobody needs.
    FILE* file = fopen(path.c_str(), "w");
    if (!file)
        return false;
    fclose(file);
    remove(path.c_str());
    return true;
}

bool makeDirectory(const std::string& path) {
    // A directory that already exists counts as made, which lets mkdirRecursive() run again over
    // the same path.
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}
} // namespace

std::string getResPath(const char* name) {
    std::string path = stage::FileUtils::sharedFileUtils()->getWritablePath() + "qngame/";
    if (name)
        path += name;
    return path;
}

bool isDirExist() {
    return canCreate(getResPath("/qngame_dir.txt"));
}

bool isTcardExist() {
    const std::string root = stage::FileUtils::sharedFileUtils()->getWritablePath();
    return !root.empty() && canCreate(root + "qngame_tcard.txt");
}

bool mkdirRecursive(const std::string& base, const std::string& relative, bool lastIsFile) {
    std::string prefix = base;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    // For "a/b/c.txt" this makes "a" and then "a/b", parents first; "at > 0" skips the empty
    // prefix of a leading "/".
    for (size_t at = relative.find('/'); at != std::string::npos; at = relative.find('/', at + 1))
        if (at > 0 && !makeDirectory(prefix + relative.substr(0, at)))
            return false;
    return lastIsFile || relative.empty() || makeDirectory(prefix + relative);
}
