#pragma once
// The development update server run as a child process on loopback, with a root folder
// of versions of its own; its request log is collected as it comes.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace restest {

class UpdateServerProcess {
public:
    // Writes nothing yet: versions are added with addVersion before or after start.
    UpdateServerProcess();
    ~UpdateServerProcess();

    const std::string& root() const { return m_root; }
    // A version folder with answers.txt, made current.
    std::string addVersion(const std::string& name, const std::string& answers);
    bool start(const std::vector<std::string>& faults = {});
    // "http://127.0.0.1:PORT/"
    std::string baseUrl() const;
    // Request lines logged so far that contain text.
    std::vector<std::string> requests(const std::string& text) const;
    // The count of those once at least n arrived, or once the log has been quiet a while:
    // the log comes through a pipe, a little after the answer.
    size_t awaitRequests(const std::string& text, size_t n) const;

private:
    std::string m_root;
    int m_pid = -1;
    int m_port = 0;
    int m_out = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace restest
