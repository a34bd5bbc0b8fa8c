/*
 * Tests QtMessageBoxes::allowRisk against a real modal QMessageBox. askRisk schedules the answer
 * with a zero-delay timer, which fires once the blocking call is running the box's event loop. The
 * answer checks the buttons found by object name, the default button and their accessible names,
 * then lets the case act on the box. A second timer closes any box still open after five seconds,
 * so a failing case cannot hang the run.
 */
#include "widgets/MessageBoxes.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The real box, answered by `answer` once it is up.
bool askRisk(const std::function<void(QMessageBox&, QPushButton& allow)>& answer)
{
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* allow = box->findChild<QPushButton*>(QStringLiteral("btnAllow"));
        auto* refuse = box->findChild<QPushButton*>(QStringLiteral("btnRefuse"));
        ASSERT_TRUE(allow && refuse);
        EXPECT_EQ(box->defaultButton(), refuse);
        // Accessible names are expected without the & that marks the mnemonic.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(allow)->text(QAccessible::Name),
                  QStringLiteral("Trust this certificate"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(refuse)->text(QAccessible::Name),
                  QStringLiteral("Refuse"));
        box->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        answer(*box, *allow);
    });
    // A box the answer left open is closed, as a refusal.
    QTimer::singleShot(5000, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the question was left open";
            box->close();
        }
    });
    widgets::QtMessageBoxes boxes;
    return boxes.allowRisk(nullptr, QStringLiteral("Trust it?"), QStringLiteral("&Trust this certificate"),
                           QStringLiteral("&Refuse"));
}

} // namespace

// Accepting the risk is never what Enter or Escape do: only the allowing
// button chosen on purpose, reached with Tab like the other.
TEST(MessageBoxes, ARiskyQuestionAllowsOnlyWhenItsAllowingButtonIsChosen)
{
    struct Case {
        const char* what;
        std::function<void(QMessageBox&, QPushButton&)> answer;
        bool allowed;
    };
    const Case cases[] = {
        {"Enter", [](QMessageBox& box, QPushButton&) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox& box, QPushButton&) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"Tab to it, then Space",
         [](QMessageBox& box, QPushButton& allow) {
             // Up to four Tabs, each sent to whichever widget holds the focus, stop once the
             // allowing button has the focus; that it was reached is then asserted.
             for (int i = 0; i < 4 && box.focusWidget() != &allow; ++i) {
                 QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box,
                                 Qt::Key_Tab);
             }
             ASSERT_EQ(box.focusWidget(), &allow);
             QTest::keyClick(&allow, Qt::Key_Space);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(askRisk(c.answer), c.allowed);
    }
}
