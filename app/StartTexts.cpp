/*
 * Turns a StartError into the sentence shown to the user, and gives the command line's help. Each
 * text goes through QCoreApplication::translate in the "StartTexts" context, so an installed
 * translation replaces the English. The subject and the errno reason are decoded once, before the
 * kind chooses the sentence they fill.
 */
#include "app/StartTexts.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

namespace app {

QString startErrorText(const StartError& error)
{
    // The subject holds file system bytes, a folder or an option as typed, so it is decoded as a
    // file name rather than as UTF-8.
    const QString subject = QFile::decodeName(error.subject.c_str());
    // Made for every kind, though only CannotMake and CannotEnter put the reason in their text.
    const QString reason = QString::fromLocal8Bit(std::strerror(error.code));
    switch (error.kind) {
    case StartError::Kind::UnknownOption:
        return QCoreApplication::translate("StartTexts", "Unknown option: %1\nSee \"addressbook --help\".")
            .arg(subject);
    case StartError::Kind::SecondFolder:
        return QCoreApplication::translate("StartTexts", "One book opens at a time: %1 names a second one.")
            .arg(subject);
    case StartError::Kind::NoHome:
        return QCoreApplication::translate(
            "StartTexts",
            "The home folder is unknown, so the user's book has no place. Name the book's folder.");
    case StartError::Kind::NotAFolder:
        return QCoreApplication::translate("StartTexts", "%1 is not a folder, so the book cannot open there.")
            .arg(subject);
    case StartError::Kind::CannotMake:
        return QCoreApplication::translate("StartTexts", "Cannot make the folder %1: %2")
            .arg(subject, reason);
    case StartError::Kind::CannotEnter:
        return QCoreApplication::translate("StartTexts", "Cannot open the folder %1: %2")
            .arg(subject, reason);
    case StartError::Kind::NoAnswer:
        return QCoreApplication::translate("StartTexts",
                                           "The address book already open on the folder %1 does not answer.")
            .arg(subject);
    }
    // Reached only by a Kind value outside the enumerators, for instance one made by a cast; the
    // caller then gets an empty text.
    return {};
}

QString usageText()
{
    // One text for the whole help, so a translation can lay out its columns again;
    // ${XDG_DATA_HOME:-~/.local/share} is printed as written, not expanded.
    return QCoreApplication::translate(
        "StartTexts", "Usage: addressbook [FOLDER] [FILE.vcf...]\n"
                      "       addressbook --user-book [FILE...]\n"
                      "\n"
                      "Opens the book ZVM97.NAM of the current folder, or that of FOLDER (made when\n"
                      "missing). The vCard files named are imported into the book once the user agrees.\n"
                      "\n"
                      "  --user-book  the user's own book, ${XDG_DATA_HOME:-~/.local/share}/zvm97;\n"
                      "               every file named after it is a vCard file to import\n"
                      "  --help       shows this help\n");
}

} // namespace app
