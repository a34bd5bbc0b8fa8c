// The address book: one window over the contact file of the current folder,
// or of the folder its command line names.
#include "app/Program.h"
#include "widgets/Application.h"

int main(int argc, char** argv)
{
    if (!widgets::Application::displayAvailable()) {
        return 1;
    }
    return app::runAddressBook(argc, argv);
}
