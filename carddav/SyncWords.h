#pragma once

#include "carddav/SyncTypes.h"

#include <QString>

// What a sync is doing and what it did, in words of the installed language,
// for the window and the command line alike.
namespace carddav {

// "Receiving contacts: 12 of 200".
QString progressText(const SyncProgress& progress);
// "12 received, 3 sent, 1 deleted here, 1 conflict kept as two contacts":
// the received and sent always, the rest when there are any.
QString summaryText(const SyncSummary& summary);

} // namespace carddav
