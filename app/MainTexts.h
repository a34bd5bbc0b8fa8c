#pragma once

#include "book/MainView.h"

#include <QString>

#include <span>

// The main window's texts, written in English and translated by the
// installed translations (locale::Translations).
namespace app {

struct ControlText {
    const char* control; // object name of the label or button
    const char* text;    // English, marked for translation in the context "MainTexts"
};

// Every caption ChooseLanguage sets, by control.
std::span<const ControlText> mainControlTexts();
// A caption of the table in the current language.
QString translated(const ControlText& text);

struct MainMessageTexts {
    QString dialHint;
    // A dial button's accessible name ("Dial %1": the label of its field).
    QString dialName;
    // The contact list's accessible name.
    QString listName;
    QString MsgNameRequired;
    QString MsgWrongFormat;
    QString MsgDeletePrefix;
    // The search field above the list, and the line counting what it finds
    // ("%1 of %2": contacts listed, contacts in the book).
    QString searchPlaceholder;
    QString searchName;
    QString searchCount;
};
MainMessageTexts mainMessages();

// What the book has to tell the user, about the contact file at `path`.
QString noticeText(book::Notice notice, const QString& path);

} // namespace app
