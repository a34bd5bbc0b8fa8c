/*
 * Checks that widgets::Application catches an exception thrown from an object's event handler. The
 * exception's text is expected to go to the reporter set with setErrorReporter, sendEvent to
 * return false, and later events to be delivered as usual; std::bad_alloc is expected to be
 * reported as a fixed sentence rather than its own text. Each test needs the running
 * QCoreApplication to be a widgets::Application, and clears the reporter at the end because the
 * reporter captures a local list.
 */
#include "widgets/Application.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

// An object whose event handler fails the first time, as a faulty handler would.
class Failing : public QObject {
public:
    int handled = 0;
    bool outOfMemory = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            // Only the first User event throws; handled counts every User event, so a second send
            // is expected to return true without a further report.
            if (++handled == 1) {
                if (outOfMemory) {
                    throw std::bad_alloc();
                }
                throw std::runtime_error("Failed to get data for 'Language'");
            }
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

TEST(Application, AnErrorEscapingAHandlerIsReportedAndTheProgramGoesOn)
{
    auto* app = dynamic_cast<widgets::Application*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    QStringList reported;
    app->setErrorReporter([&reported](const QString& text) { reported << text; });

    Failing target;
    QEvent first(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &first));
    EXPECT_EQ(reported, QStringList{"Failed to get data for 'Language'"});

    QEvent second(QEvent::User);
    EXPECT_TRUE(QCoreApplication::sendEvent(&target, &second)) << "the next event is handled as usual";
    EXPECT_EQ(reported.size(), 1);
    app->setErrorReporter(nullptr);
}

TEST(Application, RunningOutOfMemoryIsSaidInWords)
{
    auto* app = dynamic_cast<widgets::Application*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    QStringList reported;
    app->setErrorReporter([&reported](const QString& text) { reported << text; });
    Failing target;
    target.outOfMemory = true;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
    EXPECT_EQ(reported, QStringList{"Not enough memory to finish the operation."});
    app->setErrorReporter(nullptr);
}
