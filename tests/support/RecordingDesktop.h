#pragma once

#include "widgets/Desktop.h"

#include <QStringList>

namespace widgets {

// The test seam for the desktop: records what would have been opened or
// put on the clipboard.
class RecordingDesktop : public Desktop {
public:
    void open(const QString& target) override { opened << target; }
    void copyText(const QString& text) override { copied << text; }

    QStringList opened;
    QStringList copied;
};

} // namespace widgets
