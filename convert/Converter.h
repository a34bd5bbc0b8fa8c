#pragma once

#include "book/FileSystem.h"
#include "book/IoError.h"

#include <string>
#include <string_view>

namespace book {
class ContactFile;
}

// The conversion of the old data file into the contact file. Plain C++ and
// POSIX: it shows nothing itself and hands back what the user is to be told.
namespace convert {

class OldDataFile;

// Both files are named without a folder: they live in the current directory.
inline constexpr const char* kOldFileName = "ZVM97.DAT";
inline constexpr const char* kContactFileName = "ZVM97.NAM";

inline constexpr std::string_view kMsgNoOldFile = "I can find the file ZVM97.DAT";
inline constexpr std::string_view kMsgDone = "Done! you can now delete your ZVM97.DAT";

// Which file a probe is about: 1 the old data file (490-byte records),
// 2 the contact file (764-byte records).
enum class FileKind : int {
    OldData = 1,
    Contacts = 2,
};

// True when the file exists and could be opened for writing: it is not
// read-only by its mode (also for root) and no running address book holds it.
// The file is opened for writing only, never created, and closed again.
bool CanOpenFile(const std::string& name, FileKind kind, book::FileSystem& fs = book::FileSystem::real());

struct ConversionResult {
    enum class Outcome {
        Done,           // every live old contact was appended
        OldFileMissing, // no old data file that can be opened: nothing touched
        Failed,         // an input/output failure stopped the conversion
    };

    Outcome outcome;
    book::IoStatus error; // what failed, when Failed

    // The text of the message box that reports this result.
    std::string message() const;
};

// Appends every live contact of ZVM97.DAT to ZVM97.NAM, creating that file
// with its header record when it does not exist. Both files are closed when
// it returns, whatever happened.
ConversionResult ConvertDatToNam();
// The same over the given (closed) files; tests pass files that fail on demand.
ConversionResult ConvertDatToNam(book::ContactFile& contacts, OldDataFile& oldData);

} // namespace convert
