/*
 * Starts the converter: it exits with 1 when no display is available, otherwise names the
 * application, shows the window with real message boxes and runs the event loop.
 */
#include "convert/ConverterWindow.h"
#include "widgets/Application.h"
#include "widgets/MessageBoxes.h"

int main(int argc, char** argv)
{
    if (!widgets::Application::displayAvailable()) {
        return 1;
    }
    widgets::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("datconvert"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(convert::kProgramTitle));

    widgets::QtMessageBoxes boxes;
    convert::ConverterWindow frmMain(boxes);
    frmMain.show();
    return app.exec();
}
