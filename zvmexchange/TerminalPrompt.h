#pragma once

#include <optional>
#include <string>

namespace zvmexchange {

// Asks a question on the terminal the program runs in and reads the answer
// from its standard input, without echo for a password. None when the
// standard input is not a terminal (a script, a pipe, CI) or ends.
std::optional<std::string> askOnTerminal(const std::string& question, bool echo);

// The standard error is a terminal: a progress line can be rewritten there.
bool errorIsTerminal();

} // namespace zvmexchange
