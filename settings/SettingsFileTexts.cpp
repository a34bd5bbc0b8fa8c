/*
 * Words settings-file failures for the user: a RegistryError that carries a store cause keeps its
 * first line, and a translated sentence for the cause's fault follows on the next line. The
 * sentences mirror the store's own English texts, translatable under the SettingsFileTexts
 * context, with paths and details read as local 8-bit bytes.
 */
#include "settings/SettingsFileTexts.h"

#include "book/IoError.h"
#include "settings/Registry.h"

#include <QCoreApplication>

namespace settings {

namespace {

using settings::regstore::Fault;
using settings::regstore::StoreError;

QString local(const std::string& text)
{
    // Going through c_str, the conversion stops at the first zero byte of the text.
    return QString::fromLocal8Bit(text.c_str());
}

// The system's own words for the error number.
QString systemText(const StoreError& cause)
{
    // Only the store's error number and path are passed on; the operation is Read whatever the
    // fault was.
    return local(book::IoError{book::IoOperation::Read, cause.path, cause.code}.systemText());
}

// Why the settings file failed, as the store words it in English.
QString causeText(const StoreError& cause)
{
    const QString path = local(cause.path);
    switch (cause.fault) {
    case Fault::Read:
        return QCoreApplication::translate("SettingsFileTexts", "Cannot read %1: %2")
            .arg(path, systemText(cause));
    case Fault::NotRegular:
        return QCoreApplication::translate("SettingsFileTexts", "Cannot read %1: it is not a regular file")
            .arg(path);
    case Fault::TooLarge:
        // The detail holds the byte count the store measured, and the limit is shown in whole
        // megabytes: kLargestFile's 32 * 1024 * 1024 bytes give 32.
        return QCoreApplication::translate(
                   "SettingsFileTexts",
                   "Cannot read %1: it is too large for a settings file (%2 bytes; at most %3 MB).")
            .arg(path, local(cause.detail),
                 QString::number(settings::regstore::kLargestFile / (1024 * 1024)));
    case Fault::NotRegedit:
        return QCoreApplication::translate(
                   "SettingsFileTexts",
                   "%1, line %2: this is not a settings file in the REGEDIT4 format (%3).")
            .arg(path, QString::number(cause.line), local(cause.detail));
    case Fault::Folder:
        return QCoreApplication::translate("SettingsFileTexts", "Cannot create the folder %1: %2")
            .arg(path, systemText(cause));
    case Fault::LockFile:
        return QCoreApplication::translate("SettingsFileTexts", "Cannot create the lock file %1: %2")
            .arg(path, systemText(cause));
    case Fault::InUse:
        return QCoreApplication::translate(
                   "SettingsFileTexts",
                   "The settings file %1 is in use by another program; try again when it has finished.")
            .arg(path);
    case Fault::Write:
        return QCoreApplication::translate("SettingsFileTexts", "Cannot write %1: %2")
            .arg(path, systemText(cause));
    case Fault::Sync:
        return QCoreApplication::translate("SettingsFileTexts", "Cannot save to the disk %1: %2")
            .arg(path, systemText(cause));
    case Fault::Replace:
        return QCoreApplication::translate("SettingsFileTexts", "Cannot replace %1: %2")
            .arg(path, systemText(cause));
    case Fault::OtherOwner:
        // `other` is empty when the path itself is another user's file, and holds the resolved
        // link target when the path is a link to such a file.
        return cause.other.empty()
                   ? QCoreApplication::translate(
                         "SettingsFileTexts",
                         "Cannot write %1: it belongs to another user, and is left as it is.")
                         .arg(path)
                   : QCoreApplication::translate(
                         "SettingsFileTexts",
                         "Cannot write %1: it is a link to %2, which belongs to another user, and is "
                         "left as it is.")
                         .arg(path, local(cause.other));
    }
    // Reached only for a value outside the listed faults; the store's English text then stands.
    return local(cause.text);
}

} // namespace

QString registryErrorText(const settings::RegistryError& error)
{
    const QString text = local(error.what());
    // Without a store cause the registry's text is returned whole.
    if (!error.cause()) {
        return text;
    }
    // The registry's own text stands as the platform gives it.
    return text.left(text.indexOf(QLatin1Char('\n'))) + QLatin1Char('\n') + causeText(*error.cause());
}

QString settingsNotSavedText()
{
    return QCoreApplication::translate("SettingsFileTexts", "Your settings were not saved.");
}

} // namespace settings
