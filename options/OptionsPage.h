#pragma once

#include "settings/Registry.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace options {

// A part of the Options dialog on a page of its own: filled from the
// settings when the dialog shows, its values written by Save in the same
// replacement of the settings file as the dialog's own. Its texts follow the
// installed language, as the dialog's do.
class OptionsPage : public QWidget {
public:
    using QWidget::QWidget;

    // The page's tab, in the installed language.
    virtual QString title() const = 0;
    // Sets the page's texts in the installed language; the dialog calls it
    // with its own, at each change of the language.
    virtual void retranslateUi() = 0;
    virtual void load() = 0;
    // The values Save writes.
    virtual std::vector<settings::RegistryValue> values() const = 0;
    // Save wrote them: what else the page keeps (a password in the keyring).
    virtual void saved() = 0;
};

} // namespace options
