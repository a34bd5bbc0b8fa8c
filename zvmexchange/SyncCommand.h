#pragma once

#include "zvmexchange/ExchangeCommand.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace carddav {
class CredentialStore;
}
namespace settings {
class RegistryComponent;
}

// The command line of the sync with a CardDAV server: an account set up once
// (`--sync-setup URL USER`: discovery, the address book chosen, the password
// put in the keyring, the rest in the settings file), and one sync of the
// book of the current folder (`--sync`).
namespace zvmexchange {

struct SyncEnvironment {
    // Where passwords are kept: the desktop's keyring in the program.
    carddav::CredentialStore* keyring = nullptr;
    // The settings file's component, set to the program's key.
    settings::RegistryComponent* registry = nullptr;
    // Asks the user on the terminal (without echo unless `echo`); none when
    // there is no terminal.
    std::function<std::optional<std::string>(const std::string& question, bool echo)> ask;
    // The error stream is a terminal: the progress is shown there, on one line.
    bool progressLine = false;
};

// Runs `args` when they are a sync command, and returns the exit status;
// none when they are not one.
std::optional<int> runSyncCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                  const Environment& environment, const SyncEnvironment& sync);

} // namespace zvmexchange
