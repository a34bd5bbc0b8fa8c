#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types `text` into `widget` one key at a time, like a keyboard would;
// unlike QTest::keyClicks it also takes characters beyond ASCII.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128 && ch != QLatin1Char('\n')) {
            QTest::keyClick(widget, ch.toLatin1());
        } else if (ch == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

// Lets the event loop run until `done` holds or `milliseconds` have passed.
// Some effects arrive late: an accelerator presses its button with a short
// animation before the click.
template <typename Predicate> bool waitUntil(Predicate done, int milliseconds = 2000)
{
    for (int waited = 0; !done() && waited < milliseconds; waited += 10) {
        QTest::qWait(10);
    }
    return done();
}
