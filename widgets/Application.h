#pragma once

#include <QApplication>

#include <functional>

namespace widgets {

// The application object with the general error handler: an error that
// escapes an event handler is shown in an error box and the program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    // Shows an escaped error; by default an error message box.
    void setErrorReporter(std::function<void(const QString&)> reporter) { m_reporter = std::move(reporter); }

    bool notify(QObject* receiver, QEvent* event) override;

    // Reports the error being handled, as an error escaping an event handler
    // is reported; for the few places that must carry on after an error
    // outside any event (a window's creation, the program's end). Call it
    // from a catch block.
    static void handleException();

    // True when a window system can be reached; explains on stderr when not.
    static bool displayAvailable();

private:
    void report(const QString& text);

    std::function<void(const QString&)> m_reporter;
};

} // namespace widgets
