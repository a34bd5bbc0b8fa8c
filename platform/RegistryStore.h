#pragma once

#include "platform/RegistryFile.h"

#include <functional>
#include <string>

// The settings file on the disk: read whole, changed under a lock, replaced
// atomically. Used by the registry accessor only.
namespace platform::regstore {

// Why the file could not be read or written, in a sentence that names the
// file and gives the system's own text for the error.
struct StoreError {
    std::string text;
};

// The file's contents; a missing file is an empty store. Throws StoreError
// when the file cannot be read or is not a REGEDIT4 file.
regedit4::Document load(const std::string& path);

// Re-reads the file under an exclusive lock (the file's name with ".lock"
// added), lets `change` edit it, and when `change` answers true writes it
// back: a temporary file in the same folder, flushed to the disk, renamed
// over the old one, then the folder flushed. A file that cannot be read or
// parsed is left exactly as it is. Throws StoreError.
void update(const std::string& path, const std::function<bool(regedit4::Document&)>& change);

} // namespace platform::regstore
