#pragma once

#include "exchange/BirthDate.h"
#include "exchange/UpcomingDates.h"

#include <QDateTime>
#include <QFrame>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QTimer;

namespace book {
class ContactIndex;
} // namespace book

namespace app {

// A contact in the notice, named as the notice shows it.
struct UpcomingContact {
    QString name;     // "Anne Martin"
    int daysAway = 0; // 0: today
    std::string key;  // the contact's index key and record, to find it again
    std::int32_t recNo = 0;
};

// The notice's text for `contacts` (nearest first) as rich text, each name a
// link to its position in `contacts`: "Anne Martin today; Marc Dupont on
// Friday", in the language installed. `today` gives the days' names. Only the
// first `shown` names are written, then how many more there are, a link to
// the menu of them all. Lines break between names, never inside one.
QString upcomingText(const std::vector<UpcomingContact>& contacts, std::size_t shown, QDate today);

// The small notice over the main window's details naming the contacts whose
// yearly date falls today or in the next seven days; a click on a name
// chooses that contact. The names it has no room for are counted, and the
// count opens a menu of them all. It looks again at midnight (it asks the window, which
// holds the book, with dayChanged). Hidden when no date is near.
class BirthdayNotice : public QFrame {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit BirthdayNotice(QWidget* parent);

    // Finds the contacts of `index` whose date field, read in `order`,
    // comes within the week, and shows them.
    void showFor(const book::ContactIndex& index, exchange::DateOrder order);
    // Hides the notice and stops looking at midnight.
    void clear();
    // Its texts again in the language installed; the window calls it on a
    // change of language.
    void retranslateUi();

    // What gives the local time; tests set their own.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    const std::vector<UpcomingContact>& contacts() const { return m_contacts; }
    // The text with the names, which takes the keyboard focus.
    QLabel* textLabel() const { return m_text; }

signals:
    // A name was clicked.
    void contactChosen(const std::string& key, std::int32_t recNo);
    // The local day has changed since the notice was made.
    void dayChanged();

protected:
    void changeEvent(QEvent* event) override; // a new palette: the links' colour again

private:
    void render();
    // The menu of every name near, each with its day.
    void showAll();
    QString listedText(std::size_t at) const;
    void armMidnight();
    void midnight();

    Clock m_clock = [] { return QDateTime::currentDateTime(); };
    QLabel* m_text = nullptr;
    QTimer* m_midnight = nullptr;
    std::vector<UpcomingContact> m_contacts;
    QDate m_today;
};

// The time from `now` to just after the next local midnight.
std::chrono::milliseconds timeToNextDay(const QDateTime& now);

} // namespace app
