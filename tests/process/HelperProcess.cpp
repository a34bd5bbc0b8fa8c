/*
 * Starts a child program with posix_spawn, its standard input and output on two pipes, and lets a
 * test read what it says a line at a time, end its input, signal it and collect its status. The
 * constructor keeps only the parent's pipe ends. readLine keeps whatever it read past a line end
 * in m_buffered for the next call. wait reaps the child once and sets m_pid to -1, so later kill,
 * wait and destructor calls leave it alone. The destructor ends the input first, then kills and
 * reaps any child still running.
 */
#include "HelperProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

HelperProcess::HelperProcess(const std::vector<std::string>& arguments, const std::string& folder)
    : HelperProcess(BOOK_HELPER, arguments, folder)
{
}

HelperProcess::HelperProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder)
{
    int toChild[2];
    int fromChild[2];
    // O_CLOEXEC keeps these pipe ends out of any program the child starts in turn. The dup2 copies
    // onto standard input and output lose that flag, so the child still keeps its own two.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // The child, not the test, changes folder, so the test's current folder stays as it was.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int started = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // Closing the child's ends in the parent is what lets read see end of file once the child
    // exits, and lets closeInput give the child end of input.
    m_input = toChild[1];
    m_output = fromChild[0];
    if (started != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start " + program);
    }
}

HelperProcess::~HelperProcess()
{
    closeInput();
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
    if (m_output >= 0) {
        ::close(m_output);
    }
}

std::string HelperProcess::readLine()
{
    for (;;) {
        const auto end = m_buffered.find('\n');
        if (end != std::string::npos) {
            std::string line = m_buffered.substr(0, end);
            m_buffered.erase(0, end + 1);
            return line;
        }
        char buffer[256];
        const ssize_t n = ::read(m_output, buffer, sizeof buffer);
        // On end or error, any unterminated tail is returned. For example, a buffered "abc" comes
        // back as "abc" and every later call returns an empty string.
        if (n <= 0) {
            m_outputEnded = true;
            std::string rest;
            rest.swap(m_buffered);
            return rest;
        }
        m_buffered.append(buffer, static_cast<std::size_t>(n));
    }
}

void HelperProcess::closeInput()
{
    if (m_input >= 0) {
        ::close(m_input);
        m_input = -1;
    }
}

void HelperProcess::kill(int signal)
{
    if (m_pid > 0) {
        ::kill(m_pid, signal);
    }
}

int HelperProcess::wait()
{
    if (m_pid <= 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    // For example, a child ended by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
