// The exchange's command line: imports a vCard file into the contact file of
// the current folder, or exports the book as vCard or CSV; sets up the sync
// with a CardDAV server and syncs the book with it. No display needed.
// It speaks French where the user's messages are French.
#include "carddav/CredentialStore.h"
#include "locale/ListOrder.h"
#include "locale/LocaleConventions.h"
#include "locale/Translations.h"
#include "settings/ProgramKey.h"
#include "zvmexchange/ExchangeCommand.h"
#include "zvmexchange/SyncCommand.h"
#include "zvmexchange/TerminalPrompt.h"

#include <QCoreApplication>
#include <QLocale>

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // the sync's network and keyring answer through its events
    locale::Translations translations;
    translations.setLanguage(locale::languageOfEnvironment());

    zvmexchange::Environment environment;
    environment.dateOrder = locale::dateOrderOf(QLocale());
    const locale::ListOrder order;
    environment.listOrder = [&order](std::vector<const book::IndexNode*>& nodes) { order.sort(nodes); };
    const std::vector<std::string> args(argv + 1, argv + argc);

    carddav::KeychainCredentialStore keyring;
    settings::DefaultUserRegistryComponent registry;
    settings::useProgramKey(registry);
    zvmexchange::SyncEnvironment sync;
    sync.keyring = &keyring;
    sync.registry = &registry;
    sync.ask = [](const std::string& question, bool echo) {
        return zvmexchange::askOnTerminal(STDIN_FILENO, std::cerr, question, echo);
    };
    sync.progressLine = zvmexchange::errorIsTerminal();

    const int status = zvmexchange::runToTheEnd(
        [&] {
            if (const std::optional<int> synced =
                    zvmexchange::runSyncCommand(args, std::cout, std::cerr, environment, sync)) {
                return *synced;
            }
            return zvmexchange::run(args, std::cout, std::cerr, environment);
        },
        std::cerr);
    std::cout.flush();
    return std::cout ? status : zvmexchange::kFailed;
}
