#pragma once

#include <optional>
#include <string>

namespace book {

// What the file layer was doing when the system refused.
enum class IoOperation {
    Open,   // opening an existing file for reading and writing
    Lock,   // another program holds the file
    Create, // creating a new file
    Size,   // reading the file's size
    Read,
    Write,
    Sync, // forcing written data to the disk
    Close,
};

// An error number of our own, beside the system's: the name is a FIFO, a
// device, a directory or another thing that is not a plain file of data.
inline constexpr int kNotRegularFile = -1;

// A failed file operation: which one, on which file, and the system's error
// number (or kNotRegularFile).
struct IoError {
    IoOperation operation;
    std::string path;
    int code; // errno, or kNotRegularFile

    // The system's own text for `code` (in the locale's language and encoding);
    // English for our own numbers.
    std::string systemText() const;
    // An English sentence naming the operation, the file and the system's text.
    std::string describe() const;
};

// No value means success.
using IoStatus = std::optional<IoError>;

} // namespace book
