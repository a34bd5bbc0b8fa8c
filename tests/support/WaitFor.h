#pragma once

#include "UserInput.h"

// Waits for what a modem, a program or the desktop does in its own time:
// generously, since a busy machine may be slow, and no longer than needed.
template <typename Predicate> bool waitFor(Predicate done)
{
    return waitUntil(done, 10000);
}
