// The notice of near yearly dates in the main window: what it names, in both
// languages, a name chosen with the keyboard, and the next day at midnight.
#include "app/BirthdayNotice.h"
#include "Fixtures.h"
#include "ScriptedMessageBoxes.h"
#include "TempDir.h"
#include "app/MainWindow.h"
#include "locale/LocaleConventions.h"
#include "locale/Translations.h"
#include "widgets/ContactListBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests the main window's notice of contacts whose yearly date is near, in English and French, by
// keyboard and menu, and across midnight. The fixture writes a five-contact book into a temporary
// folder and opens the window on it. Each test then reads the notice through its label's
// accessible name, sends it keys or emits its link signal. start() must run before notice(),
// text() or shown(), since all three reach through window. The free tests call app::timeToNextDay
// and app::upcomingText on fixed dates, so their results do not depend on the day they run.
class BirthdayNoticeTest : public ::testing::Test {
protected:
    // The constructor enters it, so the relative ZVM97.NAM that start() writes lands here, away
    // from the working folder.
    TempDir dir;
    app::ProgramSettings settings;
    locale::Translations translations;
    widgets::ScriptedMessageBoxes boxes;
    std::unique_ptr<app::MainWindow> window;
    // Read once, when the fixture is built; every date field written and every expected day name
    // below is counted from this value.
    QDate today = QDate::currentDate();

    BirthdayNoticeTest() { dir.enter(); }

    // The date field of a date `days` from today, in the tests' day-first order.
    std::string fieldIn(int days, const char* year = "61") const
    {
        // Only day and month follow today; the year is the text given. So fieldIn(3) ends in "61"
        // and fieldIn(3, "  ") ends in two blanks, a date with no year.
        return today.addDays(days).toString(QStringLiteral("dd-MM-")).toStdString() + year;
    }

    void start()
    {
        // fieldIn writes the day first, so the fields only mean the intended days if the locale
        // reads dates day first. EXPECT, not ASSERT, lets the rest of start() run anyway.
        EXPECT_EQ(locale::dateOrderOf(QLocale()), exchange::DateOrder::DayMonth);
        // Only Martin (today) and Dupont (three days ahead, blank year) are expected in the notice
        // at start. Vidal is eight days ahead, Roy has nothing under 646, and Blanc's day does not
        // exist. So a missing year still counts, while a blank or impossible date is left out.
        writeFile("ZVM97.NAM", fixtures::join({
                                   fixtures::header(),
                                   fixtures::contact("Vidal", "Luc").put(646, fieldIn(8)),
                                   fixtures::contact("Dupont", "Marc").put(646, fieldIn(3, "  ")),
                                   fixtures::contact("Roy", "Paul"),                       // blank
                                   fixtures::contact("Blanc", "Eve").put(646, "31-02-61"), // no such day
                                   fixtures::contact("Martin", "Anne").put(646, fieldIn(0)),
                               }));
        // Built after the book file exists and after any settings change a test makes before
        // calling start(), such as turning the notice off.
        window = std::make_unique<app::MainWindow>(settings, boxes, translations);
        window->show();
    }

    app::BirthdayNotice* notice() const
    {
        // Found by object name; null if no child has that name, which the first test asserts
        // against before using it.
        return window->findChild<app::BirthdayNotice*>(QStringLiteral("birthdayNotice"));
    }
    QLabel* text() const { return notice()->textLabel(); }
    // Empty while the notice is hidden, so a hidden notice and one with text compare differently.
    // The accessible name holds the plain wording, without the link markup that upcomingText
    // produces.
    QString shown() const { return notice()->isVisible() ? text()->accessibleName() : QString(); }
};

QString dayName(QLocale::Language language, QDate date)
{
    // QDate::dayOfWeek counts Monday as 1 through Sunday as 7, the same numbering QLocale::dayName
    // takes.
    return QLocale(language).dayName(date.dayOfWeek());
}

TEST_F(BirthdayNoticeTest, AtStartTheNearDatesAreNamedInTheWindowsLanguage)
{
    start();
    ASSERT_NE(notice(), nullptr);
    // Today's name comes before the one three days ahead, and the later one is given by its
    // weekday name.
    EXPECT_EQ(shown(), QStringLiteral("Anne Martin today; Marc Dupont on %1")
                           .arg(dayName(QLocale::English, today.addDays(3))));
    EXPECT_EQ(notice()->accessibleName(), QStringLiteral("Upcoming birthdays"));
    // Over the details, beside the date field, covering no other control.
    auto inWindow = [this](const QWidget* widget) {
        // Maps the widget's top-left corner into window coordinates, so rectangles of widgets with
        // different parents can be compared.
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    };
    const QRect place = inWindow(notice());
    EXPECT_TRUE(window->rect().contains(place));
    for (QWidget* other : window->findChildren<QWidget*>()) {
        // The notice's ancestors and its own children necessarily overlap it, so only unrelated
        // widgets are checked.
        const bool around =
            other->isAncestorOf(notice()) || notice()->isAncestorOf(other) || other == notice();
        if (!around && other->isVisible()) {
            EXPECT_FALSE(inWindow(other).intersects(place)) << other->objectName().toStdString();
        }
    }
    // The notice must start to the right of the date field's right edge, which puts it beside that
    // field.
    EXPECT_GT(place.left(), inWindow(window->findChild<QWidget*>(QStringLiteral("txtBirth"))).right());
    // The window keeps this size with the notice shown, so the notice has to fit inside it.
    EXPECT_EQ(window->size(), QSize(632, 453));

    // What it shows fits it.
    EXPECT_LE(text()->heightForWidth(text()->width()), text()->height());

    // French wording can lay out differently, so the fit is checked again after switching the
    // window's language.
    window->ChooseLanguage(1);
    EXPECT_LE(text()->heightForWidth(text()->width()), text()->height());
    // French puts a no-break space before the semicolon and has no word in front of the weekday
    // name.
    EXPECT_EQ(shown(), QStringLiteral("Anne Martin aujourd'hui\u00a0; Marc Dupont %1")
                           .arg(dayName(QLocale::French, today.addDays(3))));
    EXPECT_EQ(notice()->accessibleName(), QString::fromUtf8("Fêtes à venir"));

    // The language installed for the program, as the Options dialog's Save does.
    translations.setLanguage(0);
    // Lets the window handle the language change through the event loop before the notice is read
    // again.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QStringLiteral("Anne Martin today; Marc Dupont on %1")
                           .arg(dayName(QLocale::English, today.addDays(3))));
    EXPECT_EQ(notice()->accessibleName(), QStringLiteral("Upcoming birthdays"));
}

TEST_F(BirthdayNoticeTest, ANameChosenFromTheKeyboardOrTheMenuSelectsItsContact)
{
    start();
    ASSERT_FALSE(shown().isEmpty());
    auto* lastName = window->findChild<QLineEdit*>(QStringLiteral("txtLastName"));
    auto* list = window->findChild<widgets::ContactListBox*>(QStringLiteral("lstList"));
    auto selected = [list] {
        return list->selectedRow() < 0 ? QString() : list->itemText(list->selectedRow());
    };
    // The list is ordered by last name, so Blanc is first and selected at start.
    ASSERT_EQ(selected(), QStringLiteral("Blanc Eve")); // the first, at start

    // The notice follows the date field in the tab order; Tab moves onto its
    // first name and Enter chooses it.
    QWidget* next = window->findChild<QWidget*>(QStringLiteral("txtBirth"))->nextInFocusChain();
    // Widgets that take no focus are skipped, as Tab would skip them, to find the next control the
    // user can reach after the date field.
    while (next->focusPolicy() == Qt::NoFocus) {
        next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, text());
    text()->setFocus();
    // Inside the label, Tab moves onto its first link, Anne Martin's, and Return activates it as a
    // click would.
    QTest::keyClick(text(), Qt::Key_Tab);
    QTest::keyClick(text(), Qt::Key_Return);
    EXPECT_EQ(lastName->text(), QStringLiteral("Martin"));
    EXPECT_EQ(selected(), QStringLiteral("Martin Anne"));

    // The menu of them all, opened from the count of those without room.
    emit text()->linkActivated(QStringLiteral("more"));
    auto* menu = window->findChild<QMenu*>(QStringLiteral("birthdayMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* action : menu->actions()) {
        items << action->text();
    }
    // The menu lists every near name, each followed by an en dash and its day.
    EXPECT_EQ(
        items,
        QStringList(
            {QStringLiteral("Anne Martin \u2013 today"),
             QStringLiteral("Marc Dupont \u2013 on %1").arg(dayName(QLocale::English, today.addDays(3)))}));
    // The second item is Marc Dupont's; triggering it selects his contact, just as a link in the
    // label does.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(lastName->text(), QStringLiteral("Dupont"));
    EXPECT_EQ(selected(), QStringLiteral("Dupont Marc"));
    menu->close();
}

TEST_F(BirthdayNoticeTest, TabAndShiftTabGoThroughEachNameAndOnOutOfTheNotice)
{
    start();
    ASSERT_FALSE(shown().isEmpty());
    window->activateWindow();
    // The key presses go to QApplication::focusWidget(), which only reports a widget while its
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Where the focus is: the control, and the name in focus when it is the notice.
    auto where = [this] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) {
            return QStringLiteral("<none>");
        }
        // Names keep their spaces unbroken.
        return focus == text() ? QStringLiteral("name ") + text()->selectedText().replace(QChar(0xa0), u' ')
                               : focus->objectName();
    };
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    // Focus starts on the date field, which comes just before the notice in the tab order.
    window->findChild<QWidget*>(QStringLiteral("txtBirth"))->setFocus(Qt::TabFocusReason);
    // After the last name, Tab leaves the notice for the next control, NewBut, instead of wrapping
    // back to the first name.
    const QStringList forwards = {QStringLiteral("name Anne Martin"), QStringLiteral("name Marc Dupont"),
                                  QStringLiteral("NewBut")};
    QStringList visited;
    for (qsizetype step = 0; step < forwards.size(); ++step) {
        press(Qt::Key_Tab, Qt::NoModifier);
        visited << where();
    }
    EXPECT_EQ(visited.join(u'|').toStdString(), forwards.join(u'|').toStdString());

    // Shift+Tab from NewBut enters the notice at its last name and leaves it again, back to the
    // date field.
    const QStringList backwards = {QStringLiteral("name Marc Dupont"), QStringLiteral("name Anne Martin"),
                                   QStringLiteral("txtBirth")};
    visited.clear();
    for (qsizetype step = 0; step < backwards.size(); ++step) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        visited << where();
    }
    EXPECT_EQ(visited.join(u'|').toStdString(), backwards.join(u'|').toStdString());
}

TEST_F(BirthdayNoticeTest, ANameTheSearchHidesIsShownInTheWholeListAndSelected)
{
    start();
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    auto* lastName = window->findChild<QLineEdit*>(QStringLiteral("txtLastName"));
    auto* list = window->findChild<widgets::ContactListBox*>(QStringLiteral("lstList"));
    // Each case types a search that leaves a single contact listed, then chooses a name from the
    // notice.
    struct Case {
        const char* what;
        const char* typed;
        const char* link; // 0: Anne Martin, 1: Marc Dupont
        const char* lastName;
        const char* typedAfter; // what the search field holds then
        int listed;
    } cases[] = {
        {"hidden", "vidal", "0", "Martin", "", 5},
        {"hidden, the other name found", "dupont", "0", "Martin", "", 5},
        {"found", "dupont", "1", "Dupont", "dupont", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        search->clear();
        QTest::keyClicks(search, QString::fromUtf8(c.typed));
        // The premise of every case is that the search has narrowed the list to one contact.
        ASSERT_EQ(list->count(), 1);
        // The link text is the name's position in the notice, as a string.
        emit text()->linkActivated(QString::fromUtf8(c.link));
        EXPECT_EQ(lastName->text(), QString::fromUtf8(c.lastName));
        EXPECT_EQ(search->text(), QString::fromUtf8(c.typedAfter));
        EXPECT_EQ(list->count(), c.listed);
        ASSERT_GE(list->selectedRow(), 0);
        EXPECT_TRUE(list->itemText(list->selectedRow()).startsWith(QString::fromUtf8(c.lastName)));
    }
}

TEST_F(BirthdayNoticeTest, TheOptionTurnsItOffAndMidnightBringsTheNextDay)
{
    // Turned off before the window is built, so the notice starts hidden.
    settings.BirthdayNotice = false;
    start();
    EXPECT_FALSE(notice()->isVisible());

    // Just before midnight, then just after it: Luc Vidal's date comes within the week.
    QDateTime now(today, QTime(23, 59, 59, 900));
    // The lambda captures now by reference, so assigning to now later moves the notice's clock
    // without setting it again.
    notice()->setClock([&now] { return now; });
    settings.BirthdayNotice = true;
    // Asks the window to show the notice again now that the option is on, read at the moment just
    // before midnight.
    window->showBirthdays();
    EXPECT_FALSE(shown().contains(QStringLiteral("Luc Vidal")));
    // Now Vidal is seven days ahead and Martin's day has passed. The notice must notice the new
    // day by itself, hence the wait of up to three seconds.
    now = QDateTime(today.addDays(1), QTime(0, 0, 0, 100));
    EXPECT_TRUE(QTest::qWaitFor([this] { return shown().contains(QStringLiteral("Luc Vidal")); }, 3000));
    // Martin is gone and Vidal, a week ahead, is worded as "next" plus the weekday instead of
    // "on".
    EXPECT_EQ(shown(), QStringLiteral("Marc Dupont on %1; Luc Vidal next %2")
                           .arg(dayName(QLocale::English, today.addDays(3)),
                                dayName(QLocale::English, today.addDays(8))));
}

TEST(BirthdayNoticeTime, TheNoticeLooksAgainJustAfterMidnight)
{
    const QDate day(2026, 12, 31);
    // At 100 ms before midnight the result is 150 ms, that is, the time left until midnight plus
    // 50 ms. The last day of a year is used, so midnight also turns the year.
    EXPECT_EQ(app::timeToNextDay(QDateTime(day, QTime(23, 59, 59, 900))).count(), 150);
    // At midnight itself the next look comes a whole day later, again plus 50 ms: 86,400,000 + 50.
    EXPECT_EQ(app::timeToNextDay(QDateTime(day, QTime(0, 0))).count(), 24 * 3600 * 1000 + 50);
}

TEST(BirthdayNoticeText, ManyNamesAreCountedAfterThoseShown)
{
    const QDate monday(2026, 12, 14);
    // The second member is the number of days ahead: two today, one in two days, two in a week.
    // The href written for each name is its position in this vector, not its last member.
    const std::vector<app::UpcomingContact> contacts = {
        {QStringLiteral("A <b>"), 0, "A", 1}, {QStringLiteral("B"), 0, "B", 2},
        {QStringLiteral("C"), 2, "C", 3},     {QStringLiteral("D"), 7, "D", 4},
        {QStringLiteral("E"), 7, "E", 5},
    };
    struct Case {
        std::size_t shown;
        int language;
        const char* text;
    };
    locale::Translations translations;
    // shown is how many names are written out; the rest become a count linked as "more". The first
    // name's markup is escaped, and its space becomes a no-break space. Monday plus 2 gives
    // "Wednesday", and 7 days gives "next Monday". French makes the count singular for one ("1
    // autre") and plural for four.
    const Case cases[] = {
        {5, 0,
         "<a href=\"0\">A\u00a0&lt;b&gt;</a>, <a href=\"1\">B</a> today; <a href=\"2\">C</a> on Wednesday; "
         "<a href=\"3\">D</a>, <a href=\"4\">E</a> next Monday"},
        {3, 0,
         "<a href=\"0\">A\u00a0&lt;b&gt;</a>, <a href=\"1\">B</a> today; <a href=\"2\">C</a> on Wednesday; "
         "<a href=\"more\">and\u00a02\u00a0more</a>"},
        {4, 1,
         "<a href=\"0\">A\u00a0&lt;b&gt;</a>, <a href=\"1\">B</a> aujourd'hui\u00a0; <a href=\"2\">C</a> "
         "mercredi\u00a0; "
         "<a href=\"3\">D</a> lundi prochain\u00a0; <a href=\"more\">et\u00a01\u00a0autre</a>"},
        {1, 1,
         "<a href=\"0\">A\u00a0&lt;b&gt;</a> aujourd'hui\u00a0; <a href=\"more\">et\u00a04\u00a0autres</a>"},
    };
    for (const Case& c : cases) {
        translations.setLanguage(c.language);
        EXPECT_EQ(app::upcomingText(contacts, c.shown, monday), QString::fromUtf8(c.text));
    }
}

TEST(BirthdayNoticeText, LinesBreakBetweenNamesNeverInsideOne)
{
    const QDate monday(2026, 12, 14);
    const std::vector<app::UpcomingContact> contacts = {
        {QStringLiteral("Anne Marie Martin-Dupont"), 0, "A", 1},
        {QStringLiteral("Jean-Pierre de la Fontaine"), 0, "B", 2},
        {QStringLiteral("Marc Dupont"), 2, "C", 3},
        {QString::fromUtf8("Éloïse Le Goff"), 3, "D", 4},
        {QStringLiteral("Luc Vidal"), 7, "E", 5},
    };
    locale::Translations translations;
    // Used only for its font, so the document measures text as the label does.
    QLabel label; // the notice's text is laid out as a label lays it out
    for (const int language : {0, 1}) {
        translations.setLanguage(language);
        // All five names are written out, so no count link is added.
        const QString text = app::upcomingText(contacts, contacts.size(), monday);
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WordWrap);
        document.setDefaultTextOption(wrapping);
        document.setHtml(text);
        // Every width from a little more than the longest name to all on one line.
        for (int width = 180; width <= 900; width += 3) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", " << width << " pixels");
            document.setTextWidth(width);
            // Reading the size forces the layout, so the lines counted next exist.
            document.size(); // laid out
            std::vector<int> lineStarts;
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                const QTextLayout* layout = block.layout();
                for (int i = 1; i < layout->lineCount(); ++i) {
                    // Collects the document position where each line after the first begins; those
                    // are the places where the text wrapped.
                    lineStarts.push_back(block.position() + layout->lineAt(i).textStart());
                }
            }
            std::size_t names = 0;
            // The text forms a single block, so its fragments are walked from the first block
            // only. Each anchor fragment is one whole name.
            for (QTextBlock::iterator part = document.begin().begin(); !part.atEnd(); ++part) {
                const QTextFragment fragment = part.fragment();
                if (!fragment.charFormat().isAnchor()) {
                    continue;
                }
                ++names;
                for (const int start : lineStarts) {
                    // A line may begin exactly at a name's first character, but never strictly
                    // inside the name.
                    EXPECT_FALSE(start > fragment.position() &&
                                 start < fragment.position() + fragment.length())
                        << fragment.text().toStdString() << " broken at " << start - fragment.position();
                }
            }
            // Every name must have stayed one anchor fragment; otherwise the check above would
            // miss names.
            ASSERT_EQ(names, contacts.size());
            if (width == 180) {
                // At the narrowest width the text must wrap at least twice, so the loop above
                // really tests breaks.
                EXPECT_GT(lineStarts.size(), 2u) << "the narrowest takes several lines";
            }
        }
    }
}

} // namespace
