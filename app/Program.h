#pragma once

#include <functional>

namespace app {

class TfrmMain;

// The address book from start to end, as the program runs it: the book read
// ahead on its own thread, the application object with its general error
// handler, the windows in their order, the message loop. `beforeShow`, when
// given, sees the main window just before it is first shown.
int runAddressBook(int argc, char** argv, const std::function<void(TfrmMain&)>& beforeShow = {});

} // namespace app
