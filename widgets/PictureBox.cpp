/*
 * Gives the picture widget an accessible interface with the Graphic role that reports no children,
 * so assistive tools see it as one object.
 */
#include "widgets/PictureBox.h"

#include "widgets/AccessibleFactory.h"

#include <QAccessibleWidget>

namespace widgets {

namespace {

class PictureBoxAccessible : public QAccessibleWidget {
public:
    explicit PictureBoxAccessible(PictureBox* picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}

    // Every child query answers empty or -1, which hides the widgets drawn inside from the
    // accessibility tree.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

} // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    installAccessibleInterface<PictureBox, PictureBoxAccessible>();
}

} // namespace widgets
