#include "locale/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

#include <cstdlib>
#include <cstring>

namespace locale {

Translations::Translations()
{
    const QDir folder(QStringLiteral(":/i18n"));
    for (const QString& name : folder.entryList({QStringLiteral("*_fr.qm")}, QDir::Files, QDir::Name)) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(folder.filePath(name))) {
            m_french.push_back(std::move(translator));
        }
    }
    // Qt's own texts (a message box's buttons, the file dialogs), where the
    // system has them; without them those stay English.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        m_french.push_back(std::move(qt));
    }
}

Translations::~Translations()
{
    setLanguage(kEnglish);
}

void Translations::setLanguage(int code)
{
    const bool french = code == kFrench;
    if (french == m_installed) {
        return;
    }
    for (const std::unique_ptr<QTranslator>& translator : m_french) {
        if (french) {
            QCoreApplication::installTranslator(translator.get());
        } else {
            QCoreApplication::removeTranslator(translator.get());
        }
    }
    m_installed = french;
}

int languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    for (const char* name : {lcAll, lcMessages, lang}) {
        if (name && *name) {
            // The language is what comes before the territory, the code set or the modifier.
            return std::strncmp(name, "fr", 2) == 0 && std::strchr("_.@", name[2]) ? kFrench : kEnglish;
        }
    }
    return kEnglish;
}

int languageOfEnvironment()
{
    return languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

} // namespace locale
