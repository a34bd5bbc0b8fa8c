#include "widgets/Application.h"
#include "convert/ConverterWindow.h"
#include "widgets/MessageBoxes.h"

int main(int argc, char** argv)
{
    if (!platform::Application::displayAvailable()) {
        return 1;
    }
    platform::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("datconvert"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(convert::kProgramTitle));

    platform::QtMessageBoxes boxes;
    convert::TfrmMain frmMain(boxes);
    frmMain.show();
    return app.exec();
}
