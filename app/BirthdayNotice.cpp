#include "app/BirthdayNotice.h"

#include "book/ContactIndex.h"
#include "locale/CodePage.h"
#include "widgets/LinkLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

// At most this many names are tried in the notice; the others are counted.
constexpr std::size_t kMostNames = 12;
// And this many in its menu of them all and in what a screen reader reads.
constexpr std::size_t kMostListed = 30;
// The link of "and N more".
const QString kMoreLink = QStringLiteral("more");

// The days' names in the language the notice speaks.
QLocale dayNames()
{
    return QLocale(BirthdayNotice::tr("en", "the locale whose names of the days the notice uses"));
}

// The group's separator: French sets a semicolon off with a space, which
// must not break the line.
QString groupSeparator()
{
    return BirthdayNotice::tr("; ", "between the names of different days");
}

QString dayWords(int daysAway, QDate today)
{
    const QString dayName = dayNames().dayName(today.addDays(daysAway).dayOfWeek());
    switch (daysAway) {
    case 0:
        return BirthdayNotice::tr("today");
    case 1:
        return BirthdayNotice::tr("tomorrow");
    case 7:
        return BirthdayNotice::tr("next %1", "the day's name, a week from today").arg(dayName);
    default:
        return BirthdayNotice::tr("on %1", "the day's name").arg(dayName);
    }
}

// The contact's name as people say it: first name, then last name.
QString spokenName(const book::IndexNode& node)
{
    const QString first = locale::fromCp1252(node.fields[book::Field::FirstName]);
    const QString last = locale::fromCp1252(node.fields[book::Field::LastName]);
    if (first.isEmpty() || last.isEmpty()) {
        return first + last;
    }
    return first + QLatin1Char(' ') + last;
}

// A name the notice's lines do not break: its blanks do not break, nor do
// its hyphens ("Jean-Pierre"), which are followed by a word joiner.
QString unbroken(QString name)
{
    name.replace(QLatin1Char(' '), QChar(0x00a0));
    name.replace(QLatin1Char('-'), QStringLiteral("-\u2060"));
    return name;
}

enum class Form {
    Rich,   // what the notice shows, each name a link
    Plain,  // the same without the links, to measure
    Spoken, // for a screen reader: the names as they are
};

QString noticeText(const std::vector<UpcomingContact>& contacts, std::size_t shown, QDate today, Form form)
{
    const bool rich = form == Form::Rich;
    const QString separator = groupSeparator();
    shown = std::min(shown, contacts.size());
    QString text;
    for (std::size_t i = 0; i < shown; ++i) {
        const UpcomingContact& contact = contacts[i];
        if (i > 0) {
            text += contact.daysAway == contacts[i - 1].daysAway ? QStringLiteral(", ") : separator;
        }
        const QString name = form == Form::Spoken ? contact.name : unbroken(contact.name);
        text += rich ? QStringLiteral("<a href=\"%1\">%2</a>").arg(i).arg(name.toHtmlEscaped()) : name;
        if (i + 1 == shown || contacts[i + 1].daysAway != contact.daysAway) {
            const QString when = dayWords(contact.daysAway, today);
            text += QLatin1Char(' ') + (rich ? when.toHtmlEscaped() : when);
        }
    }
    if (const std::size_t more = contacts.size() - shown; more > 0) {
        // The count is one link: its words stay on one line.
        const QString counted = BirthdayNotice::tr("and %n more", "the names without room", int(more))
                                    .replace(QLatin1Char(' '), QChar(0x00a0));
        text += separator +
                (rich ? QStringLiteral("<a href=\"%1\">%2</a>").arg(kMoreLink, counted.toHtmlEscaped())
                      : counted);
    }
    return text;
}

} // namespace

QString upcomingText(const std::vector<UpcomingContact>& contacts, std::size_t shown, QDate today)
{
    return noticeText(contacts, shown, today, Form::Rich);
}

std::chrono::milliseconds timeToNextDay(const QDateTime& now)
{
    // A little after midnight, so that the clock reads the new day.
    constexpr qint64 kAfter = 50;
    return std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(now.date().addDays(1).startOfDay())) +
                                     kAfter);
}

BirthdayNotice::BirthdayNotice(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("birthdayNotice"));
    setFrameShape(QFrame::StyledPanel);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);

    m_text = new widgets::LinkLabel(this);
    m_text->setObjectName(QStringLiteral("lblBirthdays"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_text, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == kMoreLink) {
            showAll();
            return;
        }
        bool ok = false;
        const std::size_t at = link.toULongLong(&ok);
        if (ok && at < m_contacts.size()) {
            emit contactChosen(m_contacts[at].key, m_contacts[at].recNo);
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(m_text);

    m_midnight = new QTimer(this);
    m_midnight->setObjectName(QStringLiteral("midnightTimer"));
    m_midnight->setSingleShot(true);
    m_midnight->setTimerType(Qt::PreciseTimer);
    connect(m_midnight, &QTimer::timeout, this, &BirthdayNotice::midnight);
    hide();
}

void BirthdayNotice::showFor(const book::ContactIndex& index, exchange::DateOrder order)
{
    m_today = m_clock().date();
    m_contacts.clear();
    const exchange::CalendarDate today{m_today.year(), m_today.month(), m_today.day()};
    for (const exchange::UpcomingDate& upcoming : exchange::upcomingDates(index, today, order)) {
        const book::IndexNode& node = *upcoming.contact;
        m_contacts.push_back({spokenName(node), upcoming.daysAway, std::string(node.Key()), node.RecNo});
    }
    render();
    armMidnight();
}

void BirthdayNotice::clear()
{
    m_midnight->stop();
    m_contacts.clear();
    hide();
}

void BirthdayNotice::retranslateUi()
{
    render();
}

void BirthdayNotice::render()
{
    setAccessibleName(tr("Upcoming birthdays"));
    if (m_contacts.empty()) {
        m_text->clear();
        hide();
        return;
    }
    // As many names as the notice has room for.
    const QRect room = contentsRect().marginsRemoved(layout()->contentsMargins());
    const QFontMetrics metrics = m_text->fontMetrics();
    std::size_t shown = std::min(m_contacts.size(), kMostNames);
    for (; shown > 1; --shown) {
        const QString plain = noticeText(m_contacts, shown, m_today, Form::Plain);
        if (metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, plain).height() <=
            room.height()) {
            break;
        }
    }
    // The label draws links in the colour its text gives them, not in its
    // palette's: the notice's link colour goes with the text.
    const QString linkColour =
        QStringLiteral("<style>a { color: %1; }</style>").arg(palette().color(QPalette::Link).name());
    m_text->setText(linkColour + upcomingText(m_contacts, shown, m_today));
    // A screen reader reads every name, also those the notice has no room for.
    m_text->setAccessibleName(noticeText(m_contacts, kMostListed, m_today, Form::Spoken));
    show();
    raise();
}

void BirthdayNotice::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && m_text && !m_contacts.empty()) {
        render();
    }
    QFrame::changeEvent(event);
}

QString BirthdayNotice::listedText(std::size_t at) const
{
    return m_contacts[at].name + QStringLiteral(" \u2013 ") + dayWords(m_contacts[at].daysAway, m_today);
}

void BirthdayNotice::showAll()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("birthdayMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (std::size_t i = 0; i < m_contacts.size() && i < kMostListed; ++i) {
        QAction* action = menu->addAction(listedText(i));
        connect(
            action, &QAction::triggered, this,
            [this, key = m_contacts[i].key, recNo = m_contacts[i].recNo] { emit contactChosen(key, recNo); });
    }
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void BirthdayNotice::armMidnight()
{
    m_midnight->start(timeToNextDay(m_clock()));
}

void BirthdayNotice::midnight()
{
    if (m_clock().date() != m_today) {
        emit dayChanged();
    } else {
        armMidnight();
    }
}

} // namespace app
