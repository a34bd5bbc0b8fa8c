#pragma once

#include "settings/ProgramSettings.h"

namespace app {

// The program-wide values live with the settings; the main window knows
// them by this name too.
using settings::ProgramSettings;

} // namespace app
