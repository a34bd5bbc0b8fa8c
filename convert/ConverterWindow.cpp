/*
 * Builds the converter's single window. It shows two fixed-width, word-wrapped explanations with a
 * sunken rule between them, and a button centred below them. Each click runs one whole conversion
 * and reports the result's message through the injected MessageBoxes. The first showing sizes the
 * window to its contents and centres it on the screen.
 */
#include "convert/ConverterWindow.h"

#include "convert/Converter.h"
#include "widgets/Desktop.h"
#include "widgets/MessageBoxes.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace convert {

namespace {

// The width of both labels and the rule, so that all three line up.
constexpr int kTextWidth = 380;

// A word-wrapped label of fixed width, as tall as its text needs.
QLabel* fixedTextLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // heightForWidth gives the height the wrapped text needs at this width. Fixing both dimensions
    // keeps the layout from stretching or squeezing the label.
    label->setFixedSize(kTextWidth, label->heightForWidth(kTextWidth));
    return label;
}

} // namespace

// CustomizeWindowHint drops the default decorations, so the window has only the listed title,
// system menu, minimise and close; it has no maximise button.
ConverterWindow::ConverterWindow(widgets::MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(kProgramTitle));

    Label1 = fixedTextLabel(
        QStringLiteral("This utility will convert your actual Zembrin Velmarindo 97 BETA 2 or BETA 2a "
                       "names database (ZVM97.DAT) to a new file format called ZVM97.NAM used by "
                       "Version 1.0 BETA 3 and above."),
        QStringLiteral("Label1"), this);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setFixedWidth(kTextWidth);

    Label2 = fixedTextLabel(
        QString::fromUtf8("Cet utilitaire exécutera une conversion de votre database de noms du Zembrin "
                          "Velmarindo 97 BETA 2 ou BETA 2a (ZVM97.DAT) vers un nouveau fichier ZVM97.NAM "
                          "utilisé par la Version 1.0 BETA 3 ou plus."),
        QStringLiteral("Label2"), this);

    Button1 = new QPushButton(QStringLiteral("Do it!"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Every click runs a fresh conversion; nothing is kept between clicks.
    connect(Button1, &QPushButton::clicked, this, &ConverterWindow::Button1Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(Label1);
    layout->addWidget(Bevel1);
    layout->addWidget(Label2);
    // Only the button is centred; the labels and the rule already fill the fixed width.
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    // A single fixed border: the window keeps the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The button is the only control that takes the focus: first in tab order.
    Button1->setFocus();
}

void ConverterWindow::Button1Click()
{
    // The conversion runs on the GUI thread, so the window does not respond until both files are
    // closed.
    const ConversionResult result = ConvertDatToNam();
    // The system's error texts come in the locale's encoding.
    m_boxes.information(this, QString::fromLocal8Bit(result.message()));
}

void ConverterWindow::showEvent(QShowEvent* event)
{
    // m_placed limits centring to the first showing, so a window the user has moved stays where it
    // is when shown again.
    if (!m_placed) {
        m_placed = true;
        centreOnScreen();
    }
    QWidget::showEvent(event);
}

void ConverterWindow::centreOnScreen()
{
    // adjustSize runs first, so that centring uses the window's final size rather than its size
    // before any layout.
    adjustSize();
    widgets::centreWindow(*this, nullptr);
}

} // namespace convert
