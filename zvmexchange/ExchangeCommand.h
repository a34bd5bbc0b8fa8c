#pragma once

#include "book/ContactBook.h"
#include "book/ContactIndex.h"
#include "book/FileSystem.h"
#include "exchange/BirthDate.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The command line of the exchange: a vCard file imported into the contact
// file of the current folder, or the whole book exported as vCard or CSV,
// without a display.
namespace zvmexchange {

inline constexpr const char* kContactFileName = "ZVM97.NAM";

enum ExitStatus {
    kSuccess = 0,
    kFailed = 1, // the import or export failed or was refused; stderr says why
    kUsage = 2,  // the command line was not understood
};

// What the user's settings and the system give the command.
struct Environment {
    // How the user writes dates, for the date field.
    exchange::DateOrder dateOrder = exchange::DateOrder::DayMonth;
    // Puts contacts in the window's list order; empty leaves them in the
    // index's order.
    std::function<void(std::vector<const book::IndexNode*>&)> listOrder;
    book::FileSystem* fs = &book::FileSystem::real();
    int currentYear = exchange::thisYear();
};

// Runs the command line `args` (the program's name left out): the summary
// goes to `out`, everything else to `err`. Returns the exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Environment& environment = {});

std::string usage();

// Runs `command` and returns its status; what it throws ends it with a line on
// `err` and the failure status, instead of an abort without a word.
int runToTheEnd(const std::function<int()>& command, std::ostream& err);

class ConsoleView;
// Opens the contact file of the current folder for changes, making it when
// there is none. A book protected by a password is refused: the command line
// cannot ask for it. False when it is not open; `view` has told why.
bool openBook(book::ContactBook& book, ConsoleView& view);

} // namespace zvmexchange
