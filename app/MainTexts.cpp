/*
 * Holds the main window's English texts and gives them in the current language through Qt's
 * translator, in the context "MainTexts". Captions live in a static table of object names and
 * untranslated texts, and translated() looks each one up at call time. Messages and notices are
 * translated afresh each time mainMessages or noticeText is called, so callers read them again
 * after the language changes.
 */
#include "app/MainTexts.h"

#include <QCoreApplication>

#include <array>

namespace app {

namespace {

// QT_TRANSLATE_NOOP only marks each text for extraction into the translations; the table keeps the
// English. The context must match the one translated() passes, or no translation is found and the
// English is shown. Each ampersand marks a button's mnemonic key.
constexpr std::array<ControlText, 22> kControlTexts = {{
    {"lblName", QT_TRANSLATE_NOOP("MainTexts", "Last Name")},
    {"lblFirst", QT_TRANSLATE_NOOP("MainTexts", "First Name")},
    {"lblOrganisation", QT_TRANSLATE_NOOP("MainTexts", "Organization")},
    {"lblAddress", QT_TRANSLATE_NOOP("MainTexts", "Address")},
    {"lblCity", QT_TRANSLATE_NOOP("MainTexts", "City")},
    {"lblZip", QT_TRANSLATE_NOOP("MainTexts", "Zip/Postal")},
    {"lblState", QT_TRANSLATE_NOOP("MainTexts", "State/Province")},
    {"lblCountry", QT_TRANSLATE_NOOP("MainTexts", "Country")},
    {"lblPhone1", QT_TRANSLATE_NOOP("MainTexts", "Home Phone")},
    {"lblPhone2", QT_TRANSLATE_NOOP("MainTexts", "Work Phone")},
    {"lblFax", QT_TRANSLATE_NOOP("MainTexts", "Fax/Data Phone")},
    {"lblCell", QT_TRANSLATE_NOOP("MainTexts", "Other Phone")},
    {"lblEmail", QT_TRANSLATE_NOOP("MainTexts", "E-Mail")},
    {"lblComment", QT_TRANSLATE_NOOP("MainTexts", "Comments")},
    {"lblFilter", QT_TRANSLATE_NOOP("MainTexts", "Status")},
    {"lblBirth", QT_TRANSLATE_NOOP("MainTexts", "Birthdate")},
    {"NewBut", QT_TRANSLATE_NOOP("MainTexts", "&New")},
    {"SaveBut", QT_TRANSLATE_NOOP("MainTexts", "&Save")},
    {"TrashBut", QT_TRANSLATE_NOOP("MainTexts", "&Delete")},
    {"PrintBut", QT_TRANSLATE_NOOP("MainTexts", "&Print")},
    {"ConfigBut", QT_TRANSLATE_NOOP("MainTexts", "&Options")},
    {"ExitBut", QT_TRANSLATE_NOOP("MainTexts", "&Quit")},
}};

} // namespace

std::span<const ControlText> mainControlTexts()
{
    // The span views the static table, so it stays valid for the whole run.
    return kControlTexts;
}

QString translated(const ControlText& text)
{
    // Looked up at each call, so the text follows whichever translation is installed at that
    // moment.
    return QCoreApplication::translate("MainTexts", text.text);
}

MainMessageTexts mainMessages()
{
    // The texts fill MainMessageTexts by position, so their order must follow the struct's fields.
    // A third argument is a disambiguation that is part of the lookup key, so the translation must
    // carry it too. "Delete " keeps its trailing space because the contact's name is appended
    // after it.
    return {
        QCoreApplication::translate("MainTexts", "Quick Dial"),
        QCoreApplication::translate("MainTexts", "Dial %1",
                                    "a dial button's spoken name; %1 is its field's label"),
        QCoreApplication::translate("MainTexts", "Contacts", "the contact list's spoken name"),
        QCoreApplication::translate("MainTexts", "The last name is required !"),
        QCoreApplication::translate("MainTexts", "Wrong file format !"),
        QCoreApplication::translate("MainTexts", "Delete ",
                                    "the question before a contact is deleted; its name follows, in quotes"),
        QCoreApplication::translate("MainTexts", "Search", "the search field's placeholder"),
        QCoreApplication::translate("MainTexts", "Search contacts", "the search field's accessible name"),
        QCoreApplication::translate("MainTexts", "%1 of %2", "contacts listed of contacts in the book")};
}

QString noticeText(book::Notice notice, const QString& path)
{
    // The two notices that also appear among the messages reuse those texts rather than
    // translating them a second time.
    const MainMessageTexts messages = mainMessages();
    switch (notice) {
    case book::Notice::NameRequired:
        return messages.MsgNameRequired;
    case book::Notice::NameReserved:
        // This notice names no file; its text is the same whatever path is given.
        return QCoreApplication::translate("MainTexts", "The last name @~ is reserved !");
    case book::Notice::WrongFormat:
        return messages.MsgWrongFormat;
    case book::Notice::TooLarge:
        // The path goes in with arg() after translation, so a translator can place %1 wherever the
        // sentence needs it.
        return QCoreApplication::translate(
                   "MainTexts",
                   "%1 is too large to be opened: it holds more contacts than this computer can keep in "
                   "memory.")
            .arg(path);
    case book::Notice::OutOfMemory:
        return QCoreApplication::translate("MainTexts", "Not enough memory to open %1.").arg(path);
    case book::Notice::NotWritable:
        return QCoreApplication::translate("MainTexts",
                                           "%1 is not open for writing: nothing can be saved in it.")
            .arg(path);
    case book::Notice::DiskUnsafe:
        return QCoreApplication::translate(
                   "MainTexts",
                   "The disk reported an error while saving %1: the last change may not be safe. The book "
                   "is now read-only; start the program again once the disk is in order.")
            .arg(path);
    case book::Notice::ChangeUndone:
        return QCoreApplication::translate(
                   "MainTexts",
                   "A change to %1 failed part way and could not be undone: a contact may be damaged. The "
                   "book is now read-only.")
            .arg(path);
    }
    // Reached only for a value outside the enumerators, which gives an empty text.
    return {};
}

} // namespace app
