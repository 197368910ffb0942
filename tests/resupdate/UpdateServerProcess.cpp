/*
 * Runs a Python update server as a child process and gathers what it prints. addVersion fills the
 * root folder, start spawns the child on that folder and takes the port from its first output
 * line, and a reader thread then appends the later lines to m_lines. requests and awaitRequests
 * search that list under m_mutex, so they can be called while the thread is still adding to it.
 */
#include "UpdateServerProcess.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace restest {

UpdateServerProcess::UpdateServerProcess() {
    char pattern[] = "/tmp/qn_updateserver_XXXXXX";
    const char* made = mkdtemp(pattern);
    m_root = made ? made : "/tmp";
}

UpdateServerProcess::~UpdateServerProcess() {
    if (m_pid > 0) {
        // The child has to end before the join: its exit closes the write end of the pipe, and the
        // end of file is what lets the reader's loop finish.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_out >= 0)
        close(m_out);
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

std::string UpdateServerProcess::addVersion(const std::string& name, const std::string& answers) {
    const std::string dir = m_root + "/" + name;
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/answers.txt") << answers;
    // Written after answers.txt is closed, so current does not name a folder that still lacks its
    // answers.
    std::ofstream(m_root + "/current") << name;
    return dir;
}

bool UpdateServerProcess::start(const std::vector<std::string>& faults) {
    std::vector<std::string> args = {"python3", QN_UPDATE_SERVER, "--root", m_root};
    for (const std::string& fault : faults) {
        args.push_back("--fault");
        args.push_back(fault);
    }
    std::vector<char*> argv;
    // The pointers are taken once args is complete, since a later push_back could move the
    // strings.
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // If the parent kept its copy of the write end, the reader would see no end of file after the
    // child exits.
    close(pipeFds[1]);
    m_out = pipeFds[0];
    if (rc != 0) {
        m_pid = -1;
        return false;
    }
    // The first line tells the port; later lines are the request log.
    FILE* out = fdopen(dup(m_out), "r");
    char line[4096];
    if (!out || !fgets(line, sizeof line, out) ||
        sscanf(line, "qn_updateserver listening on 127.0.0.1:%d", &m_port) != 1) {
        if (out)
            fclose(out);
        return false;
    }
    m_reader = std::thread([this, out] {
        char text[4096];
        while (fgets(text, sizeof text, out)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.emplace_back(text);
        }
        fclose(out);
    });
    return true;
}

std::string UpdateServerProcess::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

std::vector<std::string> UpdateServerProcess::requests(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> found;
    for (const std::string& line : m_lines)
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

} // namespace restest

namespace restest {

size_t UpdateServerProcess::awaitRequests(const std::string& text, size_t n) const {
    size_t count = requests(text).size();
    // Sleeps at most 2000 times for 1 ms or more, so requests that do not come cost about two
    // seconds and the short count is returned. The lock is free during the sleep.
    for (int quiet = 0; count < n && quiet < 2000; ++quiet) {
        usleep(1000);
        count = requests(text).size();
    }
    return count;
}

} // namespace restest
