#pragma once

#include <QTranslator>

#include <memory>
#include <vector>

namespace locale {

// The language codes of the settings: 1 is French, every other code English.
inline constexpr int kEnglish = 0;
inline constexpr int kFrench = 1;

// The program's French. Every library with texts embeds its French
// translation as ":/i18n/<library>_fr.qm"; this object loads all that the
// program links and installs them into the application while the language
// is French, and removes them otherwise. Installing or removing sends
// QEvent::LanguageChange to every window, which then sets its texts anew.
// One per program, made after the application object and owned by the
// program; the texts are English wherever none is installed. Qt's own French
// (qtbase_fr.qm, Debian's qt6-translations-l10n) is installed with them.
class Translations {
public:
    Translations();
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // Installs the French translations for code 1, removes them for any other.
    void setLanguage(int code);
    bool french() const { return m_installed; }

private:
    std::vector<std::unique_ptr<QTranslator>> m_french;
    bool m_installed = false;
};

// The language of a program run from a command line: French where the
// messages' locale is French, as the C library chooses it (LC_ALL, then
// LC_MESSAGES, then LANG, the first that is set and not empty), English
// otherwise. Each argument may be null.
int languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same, from this process's environment.
int languageOfEnvironment();

} // namespace locale
