#pragma once

#include "exchange/ImportSummary.h"
#include "exchange/VCardReader.h"

#include <QString>
#include <QStringList>

#include <cstddef>

// The exchange's texts in the main window, in English (language code
// anything but 1) and French (1).
namespace app {

struct ExchangeTexts {
    // The contact list's context menu.
    QString importVCard;
    QString exportAllVCard;
    QString exportAllCsv;
    QString exportContactVCard;
    // The file dialogs.
    QString importCaption;
    QString exportCaption;
    QString vcardFiles;
    QString allFiles;
    QString vcard4;
    QString vcard3;
    QString csvFiles;
    // The progress dialog.
    QString importing;
    QString exporting;
    QString cancel;
};
ExchangeTexts exchangeTexts(int language);

// "Imported 1234 contacts; 12 fields shortened to fit ...".
QString importSummaryText(const exchange::ImportSummary& summary, int language);
// Why a card was passed over, by its position in the file.
QString skippedCardText(const exchange::SkippedCard& card, int language);
// The question before files dropped on the window are imported.
QString confirmDropText(const QStringList& paths, int language);
QString confirmReplaceText(const QString& path, int language);
QString exportedText(std::size_t contacts, const QString& path, int language);
QString exportCancelledText(const QString& path, int language);
QString exportRefusedText(const QString& path, int language);
// "... and 3 more" after the skipped cards listed.
QString moreSkippedText(std::size_t more, int language);

} // namespace app
