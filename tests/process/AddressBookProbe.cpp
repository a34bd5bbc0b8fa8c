// The address book as its program runs it, from its command line on, with
// its message boxes answered by the test double (every question OK) instead
// of shown. Once the window is shown and what the command line asked is
// done, it ends; with ZVM97_PROBE_BOXES=N it says "shown" then and runs on
// until N boxes have been shown. It tells, one line each:
//
//   status N              what the program returned
//   folder PATH           the current folder at the end: the book's
//   information|confirm|error TEXT    each box, in order, line ends as " | "
#include "ScriptedMessageBoxes.h"

#include "app/MainWindow.h"
#include "app/Program.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

const char* kindName(widgets::ScriptedMessageBoxes::Kind kind)
{
    switch (kind) {
    case widgets::ScriptedMessageBoxes::Kind::Information:
        return "information";
    case widgets::ScriptedMessageBoxes::Kind::Confirm:
        return "confirm";
    case widgets::ScriptedMessageBoxes::Kind::Error:
        return "error";
    case widgets::ScriptedMessageBoxes::Kind::Risk:
        return "risk";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    widgets::ScriptedMessageBoxes boxes;
    const char* boxesAwaited = std::getenv("ZVM97_PROBE_BOXES");
    const qsizetype awaited = boxesAwaited ? std::atoi(boxesAwaited) : 0;
    const int status = app::runAddressBook(
        argc, argv,
        [&boxes, awaited](app::MainWindow& frmMain) {
            // Ends once the message loop runs, after the start's own work.
            auto* end = new QTimer(&frmMain);
            end->setInterval(awaited > 0 ? 10 : 0);
            QObject::connect(end, &QTimer::timeout, &frmMain, [&boxes, awaited] {
                if (QThread::currentThread()->loopLevel() > 0 && boxes.shown().size() >= awaited) {
                    QCoreApplication::quit();
                }
            });
            end->start();
            if (awaited > 0) {
                std::printf("shown\n");
                std::fflush(stdout);
            }
        },
        &boxes);
    std::printf("status %d\n", status);
    std::printf("folder %s\n", std::filesystem::current_path().c_str());
    for (const widgets::ScriptedMessageBoxes::Shown& box : boxes.shown()) {
        QString text = box.text;
        text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        std::printf("%s %s\n", kindName(box.kind), text.toUtf8().constData());
    }
    return 0;
}
