#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// book_helper, or another program, run as a process of its own, started with
// posix_spawn (no fork of the test process), its standard input and output on
// pipes, with the test's environment.
class HelperProcess {
public:
    // Starts the helper in `folder` with `arguments`.
    HelperProcess(const std::vector<std::string>& arguments, const std::string& folder = ".");
    // Starts `program` in `folder` with `arguments`.
    HelperProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // The next line it says, without its line end; empty once it ended.
    std::string readLine();
    // True once everything it said has been read.
    bool outputEnded() const { return m_outputEnded; }
    // Ends its standard input, so that a holding helper lets go and ends.
    void closeInput();
    void kill(int signal);
    // Waits for it to end; its exit status, or 128 + the signal that ended it.
    int wait();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_buffered;
    bool m_outputEnded = false;
};
