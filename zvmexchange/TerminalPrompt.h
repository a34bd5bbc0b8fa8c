#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace zvmexchange {

// Asks a question on a terminal (the program's standard input) and reads
// the answer from it, without echo for a password; the question is written
// to `shown` (the standard error). None when `terminal` is not a terminal (a
// script, a pipe, CI) or its input ends.
std::optional<std::string> askOnTerminal(int terminal, std::ostream& shown, const std::string& question,
                                         bool echo);

// The standard error is a terminal: a progress line can be rewritten there.
bool errorIsTerminal();

} // namespace zvmexchange
