#pragma once

#include "book/SafeFileWriter.h"
#include "exchange/ContactWriter.h"

#include <memory>
#include <string>

namespace exchange {

// Writing contacts to a file in one format: the file appears whole when
// finish() succeeds, and not at all otherwise.
//
//     ContactExport out;
//     if (!out.open(path, format, existing, options).done()) { ...refused or failed... }
//     for (each contact in list order) { if (auto error = out.write(ContactTexts::of(c))) { ... } }
//     book::SaveResult saved = out.finish();
class ContactExport {
public:
    explicit ContactExport(book::FileSystem& fs = book::FileSystem::real()) : m_file(fs) {}

    book::SaveResult open(const std::string& path, ExportFormat format, book::ExistingFile existing,
                          const ExportOptions& options);
    book::IoStatus write(const ContactTexts& contact);
    // Puts the file in place; see SafeFileWriter::commit().
    book::SaveResult finish();
    // Stops without leaving a file behind.
    void cancel();

    // The contacts written; a contact the format has nothing of is not counted.
    std::size_t written() const { return m_written; }

private:
    book::SafeFileWriter m_file;
    std::unique_ptr<ContactWriter> m_writer;
    std::size_t m_written = 0;
};

} // namespace exchange
