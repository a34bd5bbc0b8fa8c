#pragma once

#include <QString>

namespace settings {

// The access password's state for the whole run; all empty or false at start.
struct PasswordState {
    // The password in force, plain text: decoded from the book's header
    // record when it is opened, replaced when a new one is confirmed.
    QString AccessPassword;
    // A new password typed in the Options dialog, awaiting confirmation.
    QString NewPassword;
    // A new password awaits confirmation; the password dialog then confirms
    // instead of asking for the password in force.
    bool PasswordChanged = false;
    // The book asks for the password when it is opened.
    bool PasswordProtected = false;
    // The last password dialog ended without a matching password.
    bool PasswordCancelled = false;
};

// The program-wide values: one object, created by the program before its
// first window and handed to the windows that use it. The settings start
// with these values; the registry replaces those it holds (ReadZvmReg).
struct ProgramSettings {
    bool ScreenPos = false; // the main window reopens where it was left
    int Language = 0;       // 1 French, anything else English
    int ScreenPosX = 0;
    int ScreenPosY = 0;
    QString DefCity; // what a new contact's city, state and country start with
    QString DefState;
    QString DefCountry;
    bool BirthdayNotice = true; // the main window names the contacts whose yearly date is near

    PasswordState Password;
};

} // namespace settings
