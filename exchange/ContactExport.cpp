/*
 * Runs one export through a SafeFileWriter and a format's ContactWriter: open() creates both and
 * writes the format's start, write() passes each contact on, and finish() writes the end and
 * commits. A failure at the start or end abandons the file. write() before open() reports EBADF.
 */
#include "exchange/ContactExport.h"

#include <cerrno>

namespace exchange {

book::SaveResult ContactExport::open(const std::string& path, ExportFormat format,
                                     book::ExistingFile existing, const ExportOptions& options)
{
    // Resetting here lets one object run several exports in turn.
    m_written = 0;
    m_writer.reset();
    book::SaveResult opened = m_file.open(path, existing);
    if (!opened.done()) {
        return opened;
    }
    m_writer = makeContactWriter(format, m_file, options);
    if (auto error = m_writer->begin()) {
        cancel();
        return {book::SaveOutcome::Failed, std::move(error)};
    }
    return opened;
}

book::IoStatus ContactExport::write(const ContactTexts& contact)
{
    if (!m_writer) {
        return book::IoError{book::IoOperation::Write, m_file.target(), EBADF};
    }
    // A contact the format takes nothing from is skipped with no error and is not counted.
    if (!m_writer->takes(contact)) {
        return std::nullopt;
    }
    auto error = m_writer->write(contact);
    if (!error) {
        ++m_written;
    }
    return error;
}

book::SaveResult ContactExport::finish()
{
    if (m_writer) {
        if (auto error = m_writer->end()) {
            cancel();
            return {book::SaveOutcome::Failed, std::move(error)};
        }
    }
    // Without an open writer, finish() only commits the file.
    m_writer.reset();
    return m_file.commit();
}

void ContactExport::cancel()
{
    m_writer.reset();
    m_file.abandon();
}

} // namespace exchange
