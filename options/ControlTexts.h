#pragma once

#include <QWidget>

#include <span>

// The captions of a window's controls in English and French, and the
// windows' way of making a named control.
namespace options {

inline constexpr int kFrench = 1;

struct ControlText {
    const char* control; // object name of the label, check box or button
    const char* english; // UTF-8
    const char* french;
};

// Gives each control of `root` named in `texts` its caption in `language`
// (1 French, anything else English).
void applyControlTexts(QWidget& root, std::span<const ControlText> texts, int language);

template <typename T> T* named(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace options
