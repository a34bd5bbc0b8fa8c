/*
 * Builds a modal About window with a painted logo in a sunken frame on the left and, on the right,
 * a column holding the version, the credits, the OK button, the web-address link and a notice.
 * Stretches above and below that column centre it against the logo. The fixed-size layout makes
 * the window exactly as big as its contents. Each time the window is shown it re-centres on the
 * main window and sets its caption again; the caption is the only translated text, and a language
 * change also resets it.
 */
#include "about/AboutDialog.h"

#include "about/UrlLabel.h"
#include "widgets/DesignFont.h"
#include "widgets/Desktop.h"
#include "widgets/ReadableColours.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace about {

namespace {

constexpr int kLogoWidth = 115;
constexpr int kLogoHeight = 235;

// The product logo: an address book's spine under a night-blue sky, the
// program's name written up the page; drawn for a screen of `density`.
QPixmap paintLogo(qreal density)
{
    // The pixmap is sized in device pixels while painting uses the logical 115×235 grid; with a
    // density of 2 the pixmap is 230×470.
    QPixmap logo(QSize(kLogoWidth, kLogoHeight) * density);
    logo.setDevicePixelRatio(density);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs vertically, from the top colour down to the bottom one.
    QLinearGradient sky(0, 0, 0, kLogoHeight);
    sky.setColorAt(0, QColor(12, 28, 84));
    sky.setColorAt(1, QColor(40, 120, 150));
    p.fillRect(QRect(0, 0, kLogoWidth, kLogoHeight), sky);

    // The book, its rings along the left edge.
    const QRectF book(22, 150, 70, 62);
    p.setPen(QPen(QColor(240, 240, 230), 2));
    p.setBrush(QColor(150, 40, 40));
    p.drawRoundedRect(book, 4, 4);
    p.setBrush(QColor(245, 240, 220));
    // The cream page is inset 10 pixels on the left, which leaves room for the rings.
    p.drawRect(book.adjusted(10, 6, -6, -6));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(Qt::NoBrush);
        // The rings step down 13 pixels at a time: with the book's top at 150 their tops are 158,
        // 171, 184 and 197, each 7 high.
        p.drawEllipse(QRectF(book.left() + 4, book.top() + 8 + i * 13, 10, 7));
    }

    QFont name(QStringLiteral("Serif"));
    name.setPixelSize(17);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(255, 235, 170));
    // Saving and restoring confine the rotation to the two upright lines of the name.
    p.save();
    p.translate(52, 142);
    // After a −90° turn the text runs upward from (52,142), and the second line's y of 22 places
    // it 22 pixels to the right.
    p.rotate(-90);
    p.drawText(QPointF(0, 0), QStringLiteral("Zembrin"));
    p.drawText(QPointF(0, 22), QStringLiteral("Velmarindo"));
    p.restore();
    name.setPixelSize(26);
    p.setFont(name);
    p.drawText(QRectF(0, 8, kLogoWidth, 30), Qt::AlignCenter, QStringLiteral("97"));
    return logo;
}

// Returns a label owned by `parent`, with centred text and an object name taken from `name`.
QLabel* centredLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

AboutDialog::AboutDialog(widgets::Desktop& desktop, QWidget& mainWindow)
    : QDialog(&mainWindow,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);

    Label1 = centredLabel(this, "Label1", QStringLiteral("Free for personal use"));
    QFont notice = Label1->font();
    // The pixel size comes from designPixels with 16 and the application font, not from the
    // label's own font.
    notice.setPixelSize(widgets::designPixels(16, QApplication::font()));
    Label1->setFont(notice);
    Label1->setForegroundRole(QPalette::ButtonText);

    Label4 = centredLabel(this, "Label4", QStringLiteral("Programmed by "));
    Label5 = centredLabel(this, "Label5", QStringLiteral("Zembrin Softwares"));
    // The two credit lines get a copy of their palette with a grey WindowText.
    for (QLabel* grey : {Label4, Label5}) {
        QPalette palette = grey->palette();
        palette.setColor(QPalette::WindowText, Qt::gray);
        grey->setPalette(palette);
    }

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Being the default button, OK is the one Enter activates.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &AboutDialog::Button1Click);

    Label8 = centredLabel(this, "Label8", QStringLiteral("Version 1.0 Beta 3"));
    QFont bold = Label8->font();
    bold.setBold(true);
    Label8->setFont(bold);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(paintLogo(devicePixelRatio()));
    // The fixed size equals the logo's logical size, so the label never stretches the pixmap.
    Image1->setFixedSize(kLogoWidth, kLogoHeight);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* framed = new QVBoxLayout(Bevel1);
    framed->setContentsMargins(2, 2, 2, 2);
    framed->addWidget(Image1);

    UrlLabel1 = new UrlLabel(desktop, this);
    UrlLabel1->setObjectName(QStringLiteral("UrlLabel1"));
    // Caption and URL hold the same address, so clicking the label and copying its text use the
    // same string.
    UrlLabel1->setText(QString::fromLatin1(kWebAddress));
    UrlLabel1->setURL(QString::fromLatin1(kWebAddress));
    UrlLabel1->setAlignment(Qt::AlignCenter);
    QFont link = UrlLabel1->font();
    link.setPixelSize(widgets::designPixels(13, QApplication::font()));
    UrlLabel1->setFont(link);
    // Navy, unless the palette is too dark for it.
    widgets::keepReadable(*UrlLabel1, QPalette::WindowText, QColor(0, 0, 128));

    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(Label8);
    right->addSpacing(8);
    right->addWidget(Label4);
    right->addWidget(Label5);
    right->addSpacing(16);
    right->addWidget(Button1, 0, Qt::AlignHCenter);
    right->addSpacing(16);
    right->addWidget(UrlLabel1);
    right->addSpacing(8);
    right->addWidget(Label1);
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Bevel1);
    layout->addSpacing(8);
    layout->addLayout(right);
    // With SetFixedSize the window takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Setting the caption here gives the window a title before it is first shown.
    retranslateUi();
}

void AboutDialog::showEvent(QShowEvent* event)
{
    // The base handler runs first, and only then is the window centred.
    QDialog::showEvent(event);
    FormShow();
}

void AboutDialog::FormShow()
{
    widgets::centreWindow(*this, &m_mainWindow);
    retranslateUi();
}

void AboutDialog::retranslateUi()
{
    // tr lets the installed translator supply the caption.
    setWindowTitle(tr("About Zembrin Velmarindo 97"));
}

void AboutDialog::changeEvent(QEvent* event)
{
    // Only a language change is handled here; every event still reaches the base class.
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QDialog::changeEvent(event);
}

void AboutDialog::Button1Click()
{
    // The OK button closes the window through reject, so exec returns Rejected here as well.
    reject();
}

} // namespace about
