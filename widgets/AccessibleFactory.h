#pragma once

#include <QAccessible>

namespace widgets {

// Makes Qt build an `Interface` for every widget of the class `Widget` (not
// of the classes derived from it) that a screen reader asks about. Once per
// program; later calls do nothing.
template <typename Widget, typename Interface> void installAccessibleInterface()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
            if (className != QLatin1String(Widget::staticMetaObject.className())) {
                return nullptr;
            }
            auto* widget = qobject_cast<Widget*>(object);
            return widget ? new Interface(widget) : nullptr;
        });
        return true;
    }();
    (void)installed;
}

} // namespace widgets
