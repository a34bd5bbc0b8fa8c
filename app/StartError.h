#pragma once

#include <string>

namespace app {

// Why the address book cannot start as asked: its command line not
// understood, the book's folder out of reach, or the copy that has the
// book open out of reach.
struct StartError {
    enum class Kind {
        UnknownOption, // `subject` is the option
        SecondFolder,  // `subject` is the second folder named
        NoHome,        // the user's home folder is unknown, so the user's book is nowhere
        NotAFolder,    // `subject` exists and is not a folder
        CannotMake,    // `subject` is missing and cannot be made; `code` says why
        CannotEnter,   // `subject` is a folder the program cannot work in; `code` says why
        NoAnswer,      // the copy already running on the book of folder `subject` does not answer
    };
    Kind kind;
    std::string subject;
    int code = 0; // errno

    // The program's exit status for it: 2 for a command line not understood, 1 otherwise.
    int exitStatus() const { return kind == Kind::UnknownOption || kind == Kind::SecondFolder ? 2 : 1; }
};

} // namespace app
