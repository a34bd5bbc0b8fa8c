/*
 * Shows the program's message boxes as modal Qt dialogs titled with the application's display
 * name. The three simple kinds use QMessageBox's static helpers; the risk question builds its box
 * by hand, so it can name its buttons and make refusal the default.
 */
#include "widgets/MessageBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace widgets {

void QtMessageBoxes::information(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

bool QtMessageBoxes::confirm(QWidget* parent, const QString& text)
{
    // OK is the default button; Cancel, or Escape, gives false.
    return QMessageBox::question(parent, QGuiApplication::applicationDisplayName(), text,
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

void QtMessageBoxes::error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

bool QtMessageBoxes::allowRisk(QWidget* parent, const QString& text, const QString& allow,
                               const QString& refuse)
{
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::NoButton, parent);
    // The object names let tests find the box and its buttons.
    box.setObjectName(QStringLiteral("riskQuestion"));
    // The text can be selected, so the user can copy details out of the warning.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* yes = box.addButton(allow, QMessageBox::AcceptRole);
    yes->setObjectName(QStringLiteral("btnAllow"));
    QPushButton* no = box.addButton(refuse, QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("btnRefuse"));
    // Refusal is both the Enter default and the Escape button, so only pressing allow takes the
    // risk.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Any way of closing the box other than the allow button gives false.
    return box.clickedButton() == yes;
}

} // namespace widgets
