#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <functional>

// Runs `check` on `window` once for each page of its tabbed controls, that
// page in front, so that a check of what is shown reaches every page; once
// when the window has no tabs. The pages first shown are shown again after.
// The tabs of the windows it owns (dialogs made with it as their parent) are
// theirs, not its own.
inline void forEveryPage(QWidget& window, const std::function<void(const QString& page)>& check)
{
    bool tabbed = false;
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (tabs->window() != &window || !tabs->isVisibleTo(&window)) {
            continue;
        }
        tabbed = true;
        const int first = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            check(tabs->objectName() + QStringLiteral(" page ") + tabs->tabText(i));
        }
        tabs->setCurrentIndex(first);
    }
    if (!tabbed) {
        check(QString());
    }
}
