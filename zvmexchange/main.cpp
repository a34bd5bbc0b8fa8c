// The exchange's command line: imports a vCard file into the contact file of
// the current folder, or exports the book as vCard or CSV. No display needed.
// It speaks French where the user's messages are French.
#include "locale/ListOrder.h"
#include "locale/LocaleConventions.h"
#include "locale/Translations.h"
#include "zvmexchange/ExchangeCommand.h"

#include <QCoreApplication>
#include <QLocale>

#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    locale::Translations translations;
    translations.setLanguage(locale::languageOfEnvironment());

    zvmexchange::Environment environment;
    environment.dateOrder = locale::dateOrderOf(QLocale());
    const locale::ListOrder order;
    environment.listOrder = [&order](std::vector<const book::IndexNode*>& nodes) { order.sort(nodes); };
    const int status =
        zvmexchange::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, environment);
    std::cout.flush();
    return std::cout ? status : zvmexchange::kFailed;
}
