/*
 * Spawns a program with its standard output on a pipe and blocks in the constructor until the
 * first line has ended, so the port is settled once the object exists. A failed pipe or spawn
 * leaves the port at -1. The destructor sends SIGTERM and waits for the exit, so no zombie stays
 * behind.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end, read would never see the end of a child that exits without a
    // line.
    close(pipeFds[1]);
    m_output = pipeFds[0];
    char c;
    while (read(m_output, &c, 1) == 1 && c != '\n')
        m_firstLine += c;
    const size_t colon = m_firstLine.rfind(':');
    if (colon != std::string::npos)
        m_port = std::atoi(m_firstLine.c_str() + colon + 1);
    if (m_port <= 0)
        m_port = -1;
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0)
        close(m_output);
}
