/*
 * Sets up the application object, catches exceptions that escape event delivery, and reports them.
 * notify and handleException both send their text to report. report uses the reporter given to
 * setErrorReporter, or a critical message box if none was set. displayAvailable only reads the
 * environment, so it can be called before the application object exists.
 */
#include "widgets/Application.h"

#include "widgets/FocusStyle.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace widgets {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setStyle(new FocusStyle); // the desktop's style, the focus always seen
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        // An exception from any handler of this event ends here and does not leave the event loop;
        // the false below then tells Qt the event was not handled.
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        report(QCoreApplication::translate("Application", "Not enough memory to finish the operation."));
    } catch (const std::exception& error) {
        report(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        report(QCoreApplication::translate("Application", "An unexpected error occurred."));
    }
    return false;
}

void Application::handleException()
{
    QString text;
    try {
        // Rethrows the exception of the enclosing catch block so that its type can be tested; with
        // no exception being handled, this line ends the program through std::terminate.
        throw;
    } catch (const std::exception& error) {
        text = QString::fromLocal8Bit(error.what());
    } catch (...) {
        text = QCoreApplication::translate("Application", "An unexpected error occurred.");
    }
    // Without an Application object (before it is made, after it is gone, or under a plain
    // QCoreApplication), the text goes to stderr instead.
    if (auto* application = dynamic_cast<Application*>(QCoreApplication::instance())) {
        application->report(text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
}

void Application::report(const QString& text)
{
    if (m_reporter) {
        m_reporter(text);
    } else {
        QMessageBox::critical(activeWindow(), applicationDisplayName(), text, QMessageBox::Ok);
    }
}

bool Application::displayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable counts only when it is present and not empty, so DISPLAY set to an empty string
    // still means no display.
    auto set = [](const char* v) { return v && *v; };
    if (set(platform) || set(x11) || set(wayland)) {
        return true;
    }
    std::fprintf(stderr, "No display: this program opens a window and needs a graphical session "
                         "(DISPLAY or WAYLAND_DISPLAY is not set).\n");
    return false;
}

} // namespace widgets
