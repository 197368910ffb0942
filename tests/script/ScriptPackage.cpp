/*
 * Points the shared file utilities at the fixtures and at a storage directory named after the
 * process id, so concurrent processes stay apart; destruction deletes the directory and purges the
 * utilities.
 */
#include "ScriptPackage.h"

#include "stage/io/FileUtils.h"

#include <filesystem>
#include <unistd.h>

ScriptPackage::ScriptPackage() {
    m_storage =
        std::string(QN_BINARY_DIR) + "/tests/script/storage-" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(m_storage);
    std::filesystem::create_directories(m_storage);
    stage::FileUtils* files = stage::FileUtils::sharedFileUtils();
    files->setPackagePath(std::string(QN_SOURCE_DIR) + "/tests/script/fixtures");
    files->setWritablePath(m_storage);
}

ScriptPackage::~ScriptPackage() {
    std::filesystem::remove_all(m_storage);
    stage::FileUtils::purgeFileUtils();
}
