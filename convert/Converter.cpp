#include "convert/Converter.h"

#include "book/ContactFile.h"
#include "book/ContactRecord.h"
#include "book/OldRecord.h"
#include "book/PosixFile.h"
#include "convert/OldDataFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>

namespace convert {

using book::ContactFile;
using book::ContactRecord;
using book::Field;
using book::IoError;
using book::IoOperation;
using book::IoStatus;

namespace {

// Says where the file came from; Address1 of the header holds exactly 17 characters.
constexpr std::string_view kHeaderNotice = "Converted records";
static_assert(kHeaderNotice.size() == 17);

// The header record of a contact file made by the converter. The password
// and protection fields stay empty: the new book is not protected.
ContactRecord convertedFileHeader()
{
    ContactRecord header;
    header[Field::FirstName] = "1.0Beta3";
    header[Field::LastName] = "Zembrin Velmarindo 97";
    header[Field::Organisation] = "Zembrin Softwares";
    header[Field::Address1] = std::string(kHeaderNotice);
    return header;
}

// Opens the contact file for appending, or creates it with its header record.
// `nextRecNo` is where the first converted contact goes.
IoStatus openForAppending(ContactFile& contacts, std::int64_t& nextRecNo)
{
    const ContactFile::OpenResult opened = contacts.openExisting(kContactFileName);
    if (opened.availability == ContactFile::Availability::Unavailable) {
        // It exists but is read-only or held by a running address book.
        // Creating it anew would destroy the book: report and change nothing.
        return opened.error;
    }
    if (opened.availability == ContactFile::Availability::Opened) {
        std::int64_t bytes = 0;
        if (auto error = contacts.size(bytes)) {
            return error;
        }
        // Nothing of the existing file is read: the contacts go after its last
        // whole record, so a trailing partial record is overwritten.
        nextRecNo = bytes / book::kRecordSize;
        if (nextRecNo > 0) {
            return std::nullopt;
        }
        // Shorter than one record, it has no header record yet; a contact
        // must never land in record 0, so the header goes there first.
    } else if (auto error = contacts.create(kContactFileName)) {
        return error;
    }
    const book::WriteResult header =
        contacts.writeRecord(0, convertedFileHeader().encode(), book::Sync::Later);
    if (!header.written()) {
        return header.error;
    }
    nextRecNo = 1;
    return std::nullopt;
}

IoStatus appendRecord(ContactFile& contacts, std::int64_t recNo, const ContactRecord& record)
{
    if (recNo > std::numeric_limits<std::int32_t>::max()) {
        return IoError{IoOperation::Write, kContactFileName, EFBIG};
    }
    // Forced to the disk all at once when the conversion ends.
    const book::WriteResult written =
        contacts.writeRecord(static_cast<std::int32_t>(recNo), record.encode(), book::Sync::Later);
    return written.written() ? std::nullopt : written.error;
}

// Steps through the old file in whole records, in their order, and appends
// each live one. A trailing partial record is not converted; a record that
// cannot be read stops the conversion, so no read is ever repeated.
IoStatus convertRecords(ContactFile& contacts, OldDataFile& oldData)
{
    // The old file is opened first: when it cannot be read, no contact file is made.
    if (auto error = oldData.open(kOldFileName)) {
        return error;
    }
    std::int64_t oldBytes = 0;
    if (auto error = oldData.size(oldBytes)) {
        return error;
    }
    std::int64_t nextRecNo = 0;
    if (auto error = openForAppending(contacts, nextRecNo)) {
        return error;
    }
    const std::int64_t oldRecords = oldBytes / book::kOldRecordSize;
    OldRecordBytes raw{};
    for (std::int64_t oldRecNo = 0; oldRecNo < oldRecords; ++oldRecNo) {
        bool whole = false;
        if (auto error = oldData.readRecord(oldRecNo, raw, whole)) {
            return error;
        }
        if (!whole) {
            break; // the file shrank while we read it: nothing more to convert
        }
        const ContactRecord record = book::convertOldRecord(raw.data());
        if (record.isDeleted()) {
            continue; // a deleted slot of the old file is dropped
        }
        if (auto error = appendRecord(contacts, nextRecNo, record)) {
            return error;
        }
        ++nextRecNo;
    }
    // "Done" is said only of contacts that are on the disk.
    return contacts.sync();
}

} // namespace

bool CanOpenFile(const std::string& name, FileKind /*kind*/, book::FileSystem& fs)
{
    // The record size does not matter for opening a file here; the kind
    // only says which of the two files the caller means.
    return !name.empty() && book::posix::canOpenForWriting(fs, name);
}

std::string ConversionResult::message() const
{
    switch (outcome) {
    case Outcome::Done:
        return std::string(kMsgDone);
    case Outcome::OldFileMissing:
        return std::string(kMsgNoOldFile);
    case Outcome::Failed:
        break;
    }
    return error ? error->describe() : std::string("The conversion failed.");
}

ConversionResult ConvertDatToNam(ContactFile& contacts, OldDataFile& oldData)
{
    if (!CanOpenFile(kOldFileName, FileKind::OldData, oldData.fileSystem())) {
        // A FIFO, a device or a folder of that name is no old data file, and
        // a file that cannot be read is not missing: say so, rather than
        // that there is none.
        IoStatus error;
        const int fd =
            book::posix::openRegularFile(oldData.fileSystem(), kOldFileName, O_RDONLY, false, error);
        if (fd >= 0) {
            oldData.fileSystem().close(fd);
        } else if (error->code != ENOENT) {
            return {ConversionResult::Outcome::Failed, error};
        }
        return {ConversionResult::Outcome::OldFileMissing, std::nullopt};
    }
    IoStatus error = convertRecords(contacts, oldData);
    // Both files are closed in every case, the contact file first.
    const IoStatus contactsClosed = contacts.close();
    const IoStatus oldClosed = oldData.close();
    if (!error) {
        error = contactsClosed ? contactsClosed : oldClosed;
    }
    if (error) {
        return {ConversionResult::Outcome::Failed, error};
    }
    return {ConversionResult::Outcome::Done, std::nullopt};
}

ConversionResult ConvertDatToNam()
{
    ContactFile contacts;
    OldDataFile oldData;
    return ConvertDatToNam(contacts, oldData);
}

} // namespace convert
