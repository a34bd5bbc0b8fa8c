#pragma once

#include "book/FileSystem.h"
#include "book/SafeFileWriter.h"

#include <QIODevice>
#include <QString>

namespace printer {

// A write-only device over the safe file writer, for writers in the toolkit
// that take a device (the PDF writer): the file appears under its name, whole,
// at commit(), and a device given up removes nothing but its own temporary
// file. A failed write sticks: later writes fail, and commit() reports it.
class SafeFileDevice : public QIODevice {
public:
    explicit SafeFileDevice(book::FileSystem& fs = book::FileSystem::real()) : m_writer(fs) {}

    // Opens the device for writing to `path`; see SafeFileWriter::open().
    book::SaveResult start(const QString& path, book::ExistingFile existing);
    // Closes the device and puts the file in place; see SafeFileWriter::commit().
    book::SaveResult commit();
    // Closes the device; its temporary file goes, the target is untouched.
    void abandon();

    // The first failure since start(), if any.
    const book::IoStatus& failure() const { return m_writer.error(); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    book::SafeFileWriter m_writer;
};

} // namespace printer
