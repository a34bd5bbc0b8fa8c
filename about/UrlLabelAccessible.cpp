/*
 * Presents UrlLabel to assistive tools as a Link. Its name is the accessible name, or the caption
 * when that is empty. Its value is the URL, and a press action runs the label's Click, the same
 * path a mouse click takes.
 */
#include "about/UrlLabelAccessible.h"

#include "about/UrlLabel.h"
#include "widgets/AccessibleFactory.h"

namespace about {

UrlLabelAccessible::UrlLabelAccessible(UrlLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

void UrlLabelAccessible::install()
{
    widgets::installAccessibleInterface<UrlLabel, UrlLabelAccessible>();
}

UrlLabel* UrlLabelAccessible::label() const
{
    // The cast holds because the constructor accepts only a UrlLabel.
    return static_cast<UrlLabel*>(widget());
}

QString UrlLabelAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return label()->accessibleName().isEmpty() ? label()->text() : label()->accessibleName();
    case QAccessible::Value:
        return label()->URL();
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList UrlLabelAccessible::actionNames() const
{
    // Press is listed ahead of the base class's actions.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void UrlLabelAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction()) {
        label()->Click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

} // namespace about
