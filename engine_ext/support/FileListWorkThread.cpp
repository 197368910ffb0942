/*
 * Feeds the base job one path per step; cleanup empties the list together with the counters, so a
 * new batch starts at index 0.
 */
#include "support/FileListWorkThread.h"

namespace stage {

void FileListWorkThread::addFile(const std::string& path) {
    m_files.push_back(path);
    m_sTotal = static_cast<int>(m_files.size());
}

void FileListWorkThread::step(int index) {
    WorkThread::step(index);
    loadFile(m_files[static_cast<size_t>(index)]);
}

void FileListWorkThread::cleanup() {
    WorkThread::cleanup();
    m_files.clear();
}

} // namespace stage
