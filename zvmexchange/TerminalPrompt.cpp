#include "zvmexchange/TerminalPrompt.h"

#include <cerrno>
#include <termios.h>
#include <unistd.h>

namespace zvmexchange {

std::optional<std::string> askOnTerminal(int terminal, std::ostream& shown, const std::string& question,
                                         bool echo)
{
    if (!::isatty(terminal)) {
        return std::nullopt;
    }
    // Echo goes off, and what was typed ahead is dropped, before the question
    // shows: what the user types once it shows is then neither echoed nor lost.
    termios before{};
    const bool hide = !echo && ::tcgetattr(terminal, &before) == 0;
    if (hide) {
        termios quiet = before;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(terminal, TCSAFLUSH, &quiet);
    }
    shown << question << std::flush;
    // The line, read a byte at a time so that nothing after it is taken.
    std::string answer;
    bool ended = false;
    for (char c = 0;;) {
        const ssize_t n = ::read(terminal, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ended = answer.empty();
            break;
        }
        if (c == '\n') {
            break;
        }
        answer += c;
    }
    if (hide) {
        ::tcsetattr(terminal, TCSANOW, &before); // what is typed after the line stays
    }
    if (ended) {
        shown << '\n' << std::flush;
        return std::nullopt;
    }
    return answer;
}

bool errorIsTerminal()
{
    return ::isatty(STDERR_FILENO) != 0;
}

} // namespace zvmexchange
