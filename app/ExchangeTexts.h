#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

// The exchange's texts in the main window, in the user's language. What an
// import did and why a card was passed over are worded in
// locale/ImportWords.h, for the command line too.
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
ExchangeTexts exchangeTexts();

// The question before files dropped on the window are imported.
QString confirmDropText(const QStringList& paths);
QString confirmReplaceText(const QString& path);
QString exportedText(std::size_t contacts, const QString& path);
QString exportCancelledText(const QString& path);
QString exportRefusedText(const QString& path);
// "... and 3 more" after the skipped cards listed.
QString moreSkippedText(std::size_t more);
// What the import of one of several files did, after the file's name.
QString fileReportText(const QString& fileName, const QString& report);

} // namespace app
