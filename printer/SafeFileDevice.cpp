/*
 * A write-only QIODevice over the writer m_writer: start opens the writer and then the device,
 * writeData passes each chunk on, and commit or abandon close the device before finishing or
 * dropping the writer.
 */
#include "printer/SafeFileDevice.h"

#include <QFile>

#include <string_view>

namespace printer {

book::SaveResult SafeFileDevice::start(const QString& path, book::ExistingFile existing)
{
    // A file already started is dropped first.
    abandon();
    const book::SaveResult opened = m_writer.open(QFile::encodeName(path).toStdString(), existing);
    if (opened.done()) {
        open(QIODevice::WriteOnly);
    }
    return opened;
}

book::SaveResult SafeFileDevice::commit()
{
    if (isOpen()) {
        close();
    }
    return m_writer.commit();
}

void SafeFileDevice::abandon()
{
    if (isOpen()) {
        close();
    }
    m_writer.abandon();
}

qint64 SafeFileDevice::readData(char*, qint64)
{
    return -1;
}

qint64 SafeFileDevice::writeData(const char* data, qint64 size)
{
    if (const book::IoStatus error = m_writer.write(std::string_view(data, static_cast<std::size_t>(size)))) {
        // The writer's error is kept as the device's error string.
        setErrorString(QString::fromLocal8Bit(error->describe().c_str()));
        return -1;
    }
    return size;
}

} // namespace printer
