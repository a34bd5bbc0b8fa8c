#include "zvmexchange/TerminalPrompt.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace zvmexchange {

std::optional<std::string> askOnTerminal(const std::string& question, bool echo)
{
    if (!::isatty(STDIN_FILENO)) {
        return std::nullopt;
    }
    std::cerr << question << std::flush;
    termios before{};
    const bool hide = !echo && ::tcgetattr(STDIN_FILENO, &before) == 0;
    if (hide) {
        termios quiet = before;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string answer;
    const bool read = static_cast<bool>(std::getline(std::cin, answer));
    if (hide) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    }
    if (!read) {
        std::cerr << '\n';
        return std::nullopt;
    }
    return answer;
}

bool errorIsTerminal()
{
    return ::isatty(STDERR_FILENO) != 0;
}

} // namespace zvmexchange
