/*
 * Builds the main window's exchange texts through the toolkit's translation under the
 * "ExchangeTexts" context, so each call gives them in the language installed at that moment. Texts
 * that hold a name or a count are filled with arg after translation.
 */
#include "app/ExchangeTexts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace app {

namespace {

QString number(std::size_t n)
{
    // Widened to qulonglong, one of QString::number's own overloads.
    return QString::number(static_cast<qulonglong>(n));
}

QString shownName(const QString& path)
{
    // Only the last part of the path is shown, e.g. "/tmp/a.vcf" gives "a.vcf".
    return QFileInfo(path).fileName();
}

} // namespace

ExchangeTexts exchangeTexts()
{
    // The order in the braces must follow the field order of ExchangeTexts, importVCard first and
    // cancel last; a swap gives the wrong text without any error.
    return {
        QCoreApplication::translate("ExchangeTexts", "&Import vCard..."),
        QCoreApplication::translate("ExchangeTexts", "Export all as &vCard..."),
        QCoreApplication::translate("ExchangeTexts", "Export all as C&SV..."),
        QCoreApplication::translate("ExchangeTexts", "Export this c&ontact as vCard..."),
        QCoreApplication::translate("ExchangeTexts", "Import a vCard file"),
        QCoreApplication::translate("ExchangeTexts", "Export contacts"),
        QCoreApplication::translate("ExchangeTexts", "vCard files (*.vcf *.vcard)"),
        QCoreApplication::translate("ExchangeTexts", "All files (*)"),
        QCoreApplication::translate("ExchangeTexts", "vCard 4.0 (*.vcf)"),
        QCoreApplication::translate("ExchangeTexts", "vCard 3.0 (*.vcf)"),
        QCoreApplication::translate("ExchangeTexts", "CSV files (*.csv)"),
        QCoreApplication::translate("ExchangeTexts", "Importing contacts..."),
        QCoreApplication::translate("ExchangeTexts", "Exporting contacts..."),
        QCoreApplication::translate("ExchangeTexts", "Cancel"),
    };
}

QString moreSkippedText(std::size_t more)
{
    return QCoreApplication::translate("ExchangeTexts", "... and %1 more.").arg(number(more));
}

QString fileReportText(const QString& fileName, const QString& report)
{
    // Both names are filled in one pass, so a "%2" inside the file name is not replaced by the
    // report.
    return QCoreApplication::translate("ExchangeTexts", "%1: %2", "a file's name, then what its import did")
        .arg(fileName, report);
}

QString confirmDropText(const QStringList& paths)
{
    // One file is named in the sentence; several are counted and then listed one name per line
    // after a blank line.
    if (paths.size() == 1) {
        return QCoreApplication::translate("ExchangeTexts", "Import the contacts of %1 into the book?")
            .arg(shownName(paths.front()));
    }
    QStringList names;
    for (const QString& path : paths) {
        names << shownName(path);
    }
    return QCoreApplication::translate("ExchangeTexts",
                                       "Import the contacts of these %1 files into the book?\n\n%2")
        .arg(QString::number(paths.size()), names.join(QLatin1Char('\n')));
}

QString confirmReplaceText(const QString& path)
{
    return QCoreApplication::translate("ExchangeTexts", "%1 already exists. Do you want to replace it?")
        .arg(path);
}

QString exportedText(std::size_t contacts, const QString& path)
{
    // English chooses its form here; a translation gives its own for each.
    const int n = static_cast<int>(contacts);
    // translate puts the number in for %n, then arg fills %1: 3 contacts give "Exported 3 contacts
    // to /tmp/a.vcf."
    return (contacts == 1
                ? QCoreApplication::translate("ExchangeTexts", "Exported %n contact to %1.", nullptr, n)
                : QCoreApplication::translate("ExchangeTexts", "Exported %n contacts to %1.", nullptr, n))
        .arg(path);
}

QString exportCancelledText(const QString& path)
{
    return QCoreApplication::translate("ExchangeTexts", "The export was cancelled: %1 was not written.")
        .arg(path);
}

QString exportRefusedText(const QString& path)
{
    // For a file that came into being after the user was asked, when the export was told not to
    // overwrite.
    return QCoreApplication::translate("ExchangeTexts", "%1 appeared meanwhile and was not replaced.")
        .arg(path);
}

} // namespace app
