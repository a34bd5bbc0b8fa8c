#pragma once

#include "book/IoError.h"
#include "book/MainView.h"
#include "locale/FileErrorText.h"

#include <QString>

#include <span>

// The main window's texts in English (language code anything but 1) and French (1).
namespace app {

inline constexpr int kFrench = 1;

struct ControlText {
    const char* control; // object name of the label or button
    const char* english; // UTF-8
    const char* french;
};

// Every caption ChooseLanguage sets, by control.
std::span<const ControlText> mainControlTexts();

struct MainMessageTexts {
    QString dialHint;
    QString MsgNameRequired;
    QString MsgWrongFormat;
    QString MsgDeletePrefix;
    // The search field above the list, and the line counting what it finds
    // ("%1 of %2": contacts listed, contacts in the book).
    QString searchPlaceholder;
    QString searchName;
    QString searchCount;
};
MainMessageTexts mainMessages(int language);

// What the book has to tell the user, about the contact file at `path`.
QString noticeText(book::Notice notice, const QString& path, int language);

// A failed file operation in the user's language.
inline QString ioErrorText(const book::IoError& error, int language)
{
    return locale::ioErrorText(error, language == kFrench);
}

inline QString pick(const ControlText& text, int language)
{
    return QString::fromUtf8(language == kFrench ? text.french : text.english);
}

} // namespace app
