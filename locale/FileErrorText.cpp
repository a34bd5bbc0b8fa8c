/*
 * Builds the message for a failed file operation from two parts. The first is a translated phrase
 * for the operation, with the file's path in its %1. The second is a reason. When the error code
 * is book::kNotRegularFile, the reason is a fixed translated text. Otherwise it is the system's
 * text, decoded from the local 8-bit encoding.
 */
#include "locale/FileErrorText.h"

#include <QCoreApplication>

namespace locale {

QString ioErrorText(const book::IoError& error)
{
    // Each phrase below keeps a %1 for the path, filled only after the switch has chosen the
    // phrase.
    QString what;
    switch (error.operation) {
    case book::IoOperation::Open:
        what = QCoreApplication::translate("FileErrorText", "Cannot open %1");
        break;
    case book::IoOperation::Lock:
        what = QCoreApplication::translate("FileErrorText", "Another program is using %1");
        break;
    case book::IoOperation::Create:
        what = QCoreApplication::translate("FileErrorText", "Cannot create %1");
        break;
    case book::IoOperation::Size:
        what = QCoreApplication::translate("FileErrorText", "Cannot read the size of %1");
        break;
    case book::IoOperation::Read:
        what = QCoreApplication::translate("FileErrorText", "Cannot read %1");
        break;
    case book::IoOperation::Write:
        what = QCoreApplication::translate("FileErrorText", "Cannot write %1");
        break;
    case book::IoOperation::Sync:
        what = QCoreApplication::translate("FileErrorText", "Cannot save %1 to the disk");
        break;
    case book::IoOperation::Close:
        what = QCoreApplication::translate("FileErrorText", "Cannot close %1");
        break;
    }
    // The path is decoded the same way as the system text, and "%1: %2" is itself translated, so a
    // language may arrange the two parts differently.
    const QString reason = error.code == book::kNotRegularFile
                               ? QCoreApplication::translate("FileErrorText", "it is not a regular file")
                               : QString::fromLocal8Bit(error.systemText().c_str());
    // The operation and the file, then why: "Cannot open /home/ann/ZVM97.NAM: Permission denied".
    return QCoreApplication::translate("FileErrorText", "%1: %2")
        .arg(what.arg(QString::fromLocal8Bit(error.path.c_str())), reason);
}

} // namespace locale
