#pragma once

#include <functional>

namespace widgets {
class MessageBoxes;
} // namespace widgets

namespace app {

class MainWindow;

// The address book from start to end, as the program runs it: its command
// line (see CommandLine.h), the book read ahead on its own thread, the
// application object with its general error handler, the windows in their
// order, the vCard files named on the command line offered for import (or
// handed to the copy already running on the book, this start ending there),
// the message loop. `beforeShow`, when given, sees the main window just before
// it is first shown; `messages`, when given, shows the message boxes instead
// of the toolkit's. Returns the exit status.
int runAddressBook(int argc, char** argv, const std::function<void(MainWindow&)>& beforeShow = {},
                   widgets::MessageBoxes* messages = nullptr);

} // namespace app
