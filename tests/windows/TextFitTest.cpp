// Every label and button text of every window fits its control, in English
// and in French, at the desktop's usual font and at a large one.
#include "EveryPage.h"
#include "EveryWindow.h"
#include "app/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The text as a control shows it: a single "&" marks the accelerator and is not drawn.
QString shownText(QString text)
{
    // Removes each "&" found and searches again one place past it, so a doubled "&&" leaves one
    // drawn "&": "&&Save" becomes "&Save", and "Save &As" becomes "Save As".
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at < text.size();
         at = text.indexOf(QLatin1Char('&'), at + 1)) {
        text.remove(at, 1);
    }
    return text;
}

// Rich text, whether set so or detected in AutoText, is measured as the plain text of its
// document. Only a label with a buddy treats "&" as an accelerator, so only then is it removed.
QString plainText(const QLabel& label)
{
    if (label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()))) {
        QTextDocument document;
        document.setHtml(label.text());
        return document.toPlainText();
    }
    return label.buddy() ? shownText(label.text()) : label.text();
}

// A text cut by its control: what it needs and what it has, in pixels.
struct Cut {
    // Control's object name, used in the failure message.
    QString control;
    // The text, line or word that does not fit.
    QString text;
    // Pixels the text needs.
    int needed;
    // Pixels the control has for it.
    int room;
};

// Returns the first cut found in a label, or nothing when its text fits or is empty.
std::optional<Cut> cutLabel(const QLabel& label)
{
    const QString text = plainText(label);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QFontMetrics metrics = label.fontMetrics();
    // The room is the contents rectangle shrunk by the label's margin on every side.
    const QRect room =
        label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    // A wrapped line never breaks inside a word, so each word must fit the width alone; the
    // wrapped height at the label's width must then fit its current height.
    if (label.wordWrap()) {
        // Every word on a line of its own at worst, every line in sight.
        for (const QString& word :
             text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (metrics.horizontalAdvance(word) > room.width()) {
                return Cut{label.objectName(), word, metrics.horizontalAdvance(word), room.width()};
            }
        }
        const int height = label.heightForWidth(label.width());
        if (height > label.height()) {
            return Cut{label.objectName(), text + QStringLiteral(" (height)"), height, label.height()};
        }
        return std::nullopt;
    }
    // Without wrapping, every line must fit the width, and together the lines must fit the height.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (metrics.horizontalAdvance(line) > room.width()) {
            return Cut{label.objectName(), line, metrics.horizontalAdvance(line), room.width()};
        }
    }
    // The first line counts its full height, each further one its line spacing: three lines of
    // height 16 and spacing 18 need 16 + 2 × 18 = 52 pixels.
    const int height = metrics.height() + (lines.size() - 1) * metrics.lineSpacing();
    if (height > room.height()) {
        return Cut{label.objectName(), text + QStringLiteral(" (height)"), height, room.height()};
    }
    return std::nullopt;
}

// The width in which a button's style draws its text.
int textRoom(const QAbstractButton& button)
{
    QStyle* style = button.style();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        // Sets the auto-default feature as the button has it, so the style reports the contents
        // rectangle the button is actually drawn with.
        if (push->autoDefault() || push->isDefault()) {
            option.features |= QStyleOptionButton::AutoDefaultButton;
        }
        // The contents rectangle of the style's push button, in which the text and any icon are
        // drawn.
        int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        if (!push->icon().isNull()) {
            // An icon takes its width plus a 4-pixel gap from the text's room.
            room -= push->iconSize().width() + 4;
        }
        return room;
    }
    // A check box's contents rectangle is the style's room for its label, beside the indicator.
    if (const auto* check = qobject_cast<const QCheckBox*>(&button)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    }
    // Any other button is handled as a tool button: its width less the style's default frame on
    // both sides.
    const auto* tool = qobject_cast<const QToolButton*>(&button);
    QStyleOptionToolButton option;
    option.initFrom(tool);
    int room = button.width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, tool);
    // Text beside the icon loses the icon's width plus a 4-pixel gap.
    if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon) {
        room -= tool->iconSize().width() + 4;
    }
    return room;
}

// Empty texts and icon-only tool buttons draw no text, so they are never cut.
std::optional<Cut> cutButton(const QAbstractButton& button)
{
    if (button.text().isEmpty()) {
        return std::nullopt;
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(&button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
        return std::nullopt;
    }
    // Measured as drawn, without the accelerator's "&".
    const QString text = shownText(button.text());
    const int needed = button.fontMetrics().horizontalAdvance(text);
    const int room = textRoom(button);
    if (needed > room) {
        return Cut{button.objectName(), text, needed, room};
    }
    return std::nullopt;
}

std::vector<Cut> cutTabs(const QTabBar& tabs)
{
    std::vector<Cut> cuts;
    // The style's horizontal padding inside a tab is taken from each tab's width.
    const int padding = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
    for (int i = 0; i < tabs.count(); ++i) {
        const QString text = shownText(tabs.tabText(i));
        const int needed = tabs.fontMetrics().horizontalAdvance(text);
        const int room = tabs.tabRect(i).width() - padding;
        if (needed > room) {
            // The cut is named after the tab bar's parent widget.
            cuts.push_back({tabs.parentWidget()->objectName() + QStringLiteral(" tab"), text, needed, room});
        }
    }
    return cuts;
}

std::optional<Cut> cutChoice(const QComboBox& box)
{
    // Editable combo boxes and empty choices are not checked.
    if (box.isEditable() || box.currentText().isEmpty()) {
        return std::nullopt;
    }
    QStyleOptionComboBox option;
    option.initFrom(&box);
    // The edit field is measured as for a non-editable box.
    option.editable = false;
    const int room =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width();
    const int needed = box.fontMetrics().horizontalAdvance(box.currentText());
    if (needed > room) {
        return Cut{box.objectName(), box.currentText(), needed, room};
    }
    return std::nullopt;
}

// Every text of `window` in sight that its control cuts.
std::vector<Cut> cutTexts(QWidget& window)
{
    // Checks every descendant that would be visible in the window; a tab bar may add several cuts,
    // any other control at most one.
    std::vector<Cut> cuts;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window)) {
            continue;
        }
        std::optional<Cut> cut;
        if (const auto* label = qobject_cast<QLabel*>(widget)) {
            cut = cutLabel(*label);
        } else if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
            cut = cutButton(*button);
        } else if (const auto* box = qobject_cast<QComboBox*>(widget)) {
            cut = cutChoice(*box);
        } else if (const auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (const Cut& tab : cutTabs(*tabs)) {
                cuts.push_back(tab);
            }
        }
        if (cut) {
            cuts.push_back(*cut);
        }
    }
    return cuts;
}

// One line per cut, and an empty string when nothing is cut, so a failed comparison with "" lists
// every cut at once.
std::string described(const std::vector<Cut>& cuts)
{
    std::string text;
    for (const Cut& cut : cuts) {
        text += (cut.control +
                 QStringLiteral(": \"%1\" needs %2 px, has %3\n").arg(cut.text).arg(cut.needed).arg(cut.room))
                    .toStdString();
    }
    return text;
}

// The application's font for as long as it lives, at `points` when given.
class ApplicationFont {
public:
    // Keeps the application's font so the destructor can restore it; with no size given, the font
    // is left as it is.
    explicit ApplicationFont(std::optional<double> points) : m_before(QApplication::font())
    {
        if (points) {
            QFont font = m_before;
            font.setPointSizeF(*points);
            QApplication::setFont(font);
        }
    }
    ~ApplicationFont() { QApplication::setFont(m_before); }
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

private:
    QFont m_before;
};

// One run of the fit test: its name, the language index handed to EveryWindow, and the font size.
struct FitCase {
    const char* name;
    int language;
    std::optional<double> points; // the application's font; the desktop's usual one when none
};

// Runs once for each FitCase below.
class TextFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFit, EveryLabelAndButtonShowsItsWholeText)
{
    const FitCase& fit = GetParam();
    ApplicationFont font(fit.points);
    EveryWindow every(fit.language);
    for (const EveryWindow::Window& window : EveryWindow::windows()) {
        // Each window is opened through its member pointer; forEveryPage calls back once per page,
        // and every page must show no cut text.
        QWidget& shown = (every.*window.open)();
        forEveryPage(shown, [&](const QString& page) {
            EXPECT_EQ(described(cutTexts(shown)), "") << window.name << " " << page.toStdString();
        });
    }

    // The date field is as wide as a date.
    auto* birth = every.mainWindow().findChild<QLineEdit*>(QStringLiteral("txtBirth"));
    // The birth date field must be at least as wide as its size hint.
    EXPECT_GE(birth->width(), birth->sizeHint().width());

    // The count line below the list, while a search narrows it.
    auto* search = every.mainWindow().findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    // The search makes the count line appear, so it is checked under the same font and language.
    search->setText(QStringLiteral("a"));
    ASSERT_TRUE(every.mainWindow().findChild<QLabel*>(QStringLiteral("lblSearchCount"))->isVisible());
    EXPECT_EQ(described(cutTexts(every.mainWindow())), "") << "searching";
}

// Each instance is named after its case, such as French14pt.
INSTANTIATE_TEST_SUITE_P(Windows, TextFit,
                         ::testing::Values(FitCase{"English", 0, std::nullopt},
                                           FitCase{"French", 1, std::nullopt},
                                           FitCase{"English14pt", 0, 14.0}, FitCase{"French14pt", 1, 14.0}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

TEST(LargeFont, EveryWindowGrowsWithTheApplicationsFont)
{
    // The same list of windows is opened twice, so sizes at one index belong to the same window.
    const std::vector<EveryWindow::Window> windows = EveryWindow::windows();
    std::vector<QSize> usual;
    {
        // This EveryWindow is destroyed at the end of the block, before the font grows, so the
        // usual sizes come from windows built at the usual font.
        EveryWindow every(locale::kFrench);
        for (const EveryWindow::Window& window : windows) {
            usual.push_back((every.*window.open)().size());
        }
    }
    ApplicationFont font(14.0);
    EveryWindow every(locale::kFrench);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const QSize large = (every.*windows[i].open)().size();
        const QSize before = usual[i];
        // Each window's area must grow at 14 points, though its width or height alone may stay the
        // same.
        EXPECT_GT(large.width() * large.height(), before.width() * before.height())
            << windows[i].name << ": " << large.width() << "x" << large.height() << ", usually "
            << before.width() << "x" << before.height();
    }
}

} // namespace
