// Under the Fusion style's dark palette every text of the main window stands
// out from what it is drawn on.
#include "widgets/DarkPalette.h"
#include "EveryWindow.h"
#include "app/MainWindow.h"
#include "widgets/ContactListBox.h"
#include "widgets/ReadableColours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The ratio is the same whichever colour comes first (black on white and white on black both give
// 21), and equal colours give 1; each result need only be within 0.01 of the expected one.
TEST(Contrast, IsMeasuredAsTheAccessibilityGuidelinesDo)
{
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(119, 119, 119), Qt::white, 4.48}, // the guidelines' own example of a grey just too light
        {QColor(0, 0, 255), Qt::white, 8.59},
        {QColor(50, 50, 50), QColor(50, 50, 50), 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(widgets::contrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
    }
    // From the two candidates, readableColour returns white on the dark grey (50, 50, 50) and the
    // navy on the near-white (239, 239, 239).
    EXPECT_EQ(widgets::readableColour({QColor(0, 0, 128), Qt::white}, QColor(50, 50, 50)), QColor(Qt::white));
    EXPECT_EQ(widgets::readableColour({QColor(0, 0, 128), Qt::white}, QColor(239, 239, 239)),
              QColor(0, 0, 128));
}

// The application's palette and style for as long as it lives.
class DarkFusion {
public:
    // The palette and style name are taken before anything changes, so the destructor can put them
    // back. The dark palette is set after the style, so it is the last one applied.
    DarkFusion() : m_palette(QApplication::palette()), m_style(QApplication::style()->name())
    {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(widgets::darkFusionPalette());
    }
    // Restores in the same order as the constructor, so the saved palette is the last one set.
    ~DarkFusion()
    {
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
    }
    // Without copies, a single object restores the palette and style, once.
    DarkFusion(const DarkFusion&) = delete;
    DarkFusion& operator=(const DarkFusion&) = delete;

private:
    QPalette m_palette;
    QString m_style;
};

// The colour a widget is drawn on: its own background where it fills it,
// else the nearest of its parents' that fills theirs, else the window's.
QColor backgroundOf(const QWidget& widget)
{
    // Walks from the widget up through its parents; the first one that fills its own background,
    // or is a window, gives the colour in its background role.
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow()) {
            return w->palette().color(w->backgroundRole());
        }
    }
    return widget.palette().color(QPalette::Window);
}

// The colours the label draws its links in: those its rich text gives them,
// else the application's link colour, as the label's text layout takes them.
std::vector<QColor> linkColours(const QLabel& label)
{
    // Only labels whose format is exactly Qt::RichText are read; a label in Qt::AutoText gives no
    // link colours even when its text is HTML.
    std::vector<QColor> colours;
    if (label.textFormat() != Qt::RichText) {
        return colours;
    }
    QTextDocument document;
    // The label's text is parsed into a separate document, so the label itself is left untouched.
    document.setHtml(label.text());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            // Each anchor fragment adds one colour, so a link whose text is split into differently
            // formatted runs adds one per run.
            if (format.isAnchor()) {
                colours.push_back(format.foreground().color());
            }
        }
    }
    return colours;
}

// A text colour, the colour it is drawn on, and a name for the failure message.
struct Pair {
    QString what;
    QColor text;
    QColor background;
};

// The text colours of `widget` and what each is drawn on.
std::vector<Pair> coloursOf(const QWidget& widget)
{
    const QPalette palette = widget.palette();
    const QString name = widget.objectName();
    // Editable text controls and the contact list draw their text in the Text role on the Base
    // role.
    if (qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget) ||
        qobject_cast<const widgets::ContactListBox*>(&widget)) {
        return {{name, palette.color(QPalette::Text), palette.color(QPalette::Base)}};
    }
    // Combo boxes are measured the same way, Text on Base.
    if (qobject_cast<const QComboBox*>(&widget)) {
        return {{name, palette.color(QPalette::Text), palette.color(QPalette::Base)}};
    }
    // A button's text is measured against whatever is behind the button, found by backgroundOf,
    // not against the Button role.
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return {{name, palette.color(QPalette::ButtonText), backgroundOf(*button)}};
    }
    // A label gives one pair for its text in its foreground role and one more for each link, all
    // on the same background.
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        const QColor background = backgroundOf(*label);
        std::vector<Pair> pairs{{name, palette.color(label->foregroundRole()), background}};
        for (const QColor& link : linkColours(*label)) {
            pairs.push_back({name + QStringLiteral(" link"), link, background});
        }
        return pairs;
    }
    // Any other widget adds nothing to check.
    return {};
}

TEST(DarkPalette, EveryTextOfTheMainWindowStandsOutFromItsBackground)
{
    // The dark palette lasts until the end of the test, so the window is built and measured under
    // it.
    DarkFusion dark;
    EveryWindow every(0);
    QWidget& window = every.mainWindow();
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    // Typing a letter shows the count line, so its colours are checked as well.
    search->setText(QStringLiteral("a")); // the count line
    auto* notice = window.findChild<QWidget*>(QStringLiteral("birthdayNotice"));
    // The birthday notice must be on screen, or its links would go unchecked.
    ASSERT_TRUE(notice && notice->isVisible()) << "the notice names the contacts whose birthdays are near";

    int checked = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Hidden and disabled widgets are skipped; a disabled widget draws in other colours.
        if (!widget->isVisibleTo(&window) || !widget->isEnabled()) {
            continue;
        }
        for (const Pair& pair : coloursOf(*widget)) {
            ++checked;
            EXPECT_GE(widgets::contrastRatio(pair.text, pair.background), widgets::kReadableContrast)
                << pair.what.toStdString() << ": " << pair.text.name().toStdString() << " on "
                << pair.background.name().toStdString();
        }
    }
    // More than 30 pairs must have been measured, so a walk that silently found nothing fails.
    EXPECT_GT(checked, 30);
}

// The window is opened under the light palette; the dark one is then set while the window is open,
// and afterwards taken away.
TEST(DarkPalette, TheNoticesLinksFollowAPaletteChangedWhileTheWindowIsOpen)
{
    EveryWindow every(0);
    auto* text = every.mainWindow().findChild<QLabel*>(QStringLiteral("lblBirthdays"));
    ASSERT_NE(text, nullptr);
    const QColor lightLink = QApplication::palette().color(QPalette::Link);
    {
        DarkFusion dark;
        // Lets the palette change reach the window's widgets before their colours are read.
        QCoreApplication::processEvents();
        // Confirms the label took the dark palette before its links are measured.
        ASSERT_EQ(text->palette().color(QPalette::Window),
                  widgets::darkFusionPalette().color(QPalette::Window));
        ASSERT_FALSE(linkColours(*text).empty());
        for (const QColor& link : linkColours(*text)) {
            // Each link is measured against the label's ToolTipBase colour.
            EXPECT_GE(widgets::contrastRatio(link, text->palette().color(QPalette::ToolTipBase)),
                      widgets::kReadableContrast)
                << link.name().toStdString();
        }
    }
    // Once the dark palette is gone, the light one is back; processing events again lets the label
    // follow it.
    QCoreApplication::processEvents();
    for (const QColor& link : linkColours(*text)) {
        // Each link must be the light palette's link colour, as read before the switch.
        EXPECT_EQ(link, lightLink) << "back to the light palette's own";
    }
}

} // namespace
