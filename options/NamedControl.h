#pragma once

#include <QWidget>

namespace options {

// A control of the windows, made with the object name tests and the
// settings know it by.
template <typename T> T* named(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace options
