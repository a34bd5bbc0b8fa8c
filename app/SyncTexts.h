#pragma once

#include "carddav/SyncError.h"
#include "carddav/SyncTypes.h"

#include <QString>

// The sync's texts in the main window, in English (language code anything
// but 1) and French (1).
namespace app {

struct SyncTexts {
    QString command; // the menu entry
    QString title;   // the progress dialog's
    QString cancel;
    QString noAccount;   // the command without an account
    QString askPassword; // "%1" the user, "%2" the server
    QString cancelled;   // before what was done
    QString stopped;     // before the error, when something was done
    QString keyringFailed;
    QString noPassword;   // a sync of the timer, without a password kept
    QString conflictMark; // the remarks' first line of the server's version in a conflict
};
SyncTexts syncTexts(int language);

QString syncProgressText(const carddav::SyncProgress& progress, int language);
QString syncSummaryText(const carddav::SyncSummary& summary, int language);
// Why a sync stopped, in the user's words.
QString syncErrorText(const carddav::SyncError& error, int language);

} // namespace app
