#pragma once

#include <QAccessibleWidget>

namespace about {

class UrlLabel;

// What a screen reader sees of a link label: a link named by its caption,
// whose value is the address it opens, with a press action that opens it as
// a click does.
class UrlLabelAccessible : public QAccessibleWidget {
public:
    explicit UrlLabelAccessible(UrlLabel* label);

    // Makes Qt build this interface for every UrlLabel; once per program.
    static void install();

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    UrlLabel* label() const;
};

} // namespace about
