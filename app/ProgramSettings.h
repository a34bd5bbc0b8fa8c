#pragma once

#include <QString>

namespace app {

// The program's settings, one set for the whole run, with the values they
// have at program start.
struct ProgramSettings {
    bool ScreenPos = false;
    int Language = 0; // 1 French, anything else English
    int ScreenPosX = 0;
    int ScreenPosY = 0;
    QString DefCity;
    QString DefState;
    QString DefCountry;
};

} // namespace app
