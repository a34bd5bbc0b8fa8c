#pragma once

#include "book/FileSystem.h"
#include "book/IoError.h"
#include "book/OutputSink.h"
#include "book/PosixFile.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace book {

// What to do when the file to write already exists.
enum class ExistingFile {
    Keep,    // refuse: the existing file stays as it is
    Replace, // the user agreed to replace it
};

enum class SaveOutcome {
    Done,
    TargetExists, // refused: the file exists and is to be kept
    Failed,       // see the error
};

// How far a failed save got.
enum class SaveStage {
    Writing,  // the target is untouched
    Renaming, // the file was written whole, but could not take the target's name
    InPlace,  // the file took the target's name; forcing the folder to the disk failed
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Done;
    IoStatus error;
    SaveStage stage = SaveStage::Writing;

    bool done() const { return outcome == SaveOutcome::Done; }
};

// Writes a file so that it appears whole or not at all: the bytes go to a
// temporary file in the target's folder, which is flushed, forced to the
// disk and only then renamed to the target's name, and the folder is forced
// to the disk after it. Until then an existing target is untouched; a writer
// dropped before commit() removes its temporary file and nothing else. A
// replaced file's group and mode carry over to the new one (a group the user
// cannot give it fails the write). A symbolic link at
// the target is replaced, never written through; a name that leads to
// anything but a regular file (a device, a FIFO, a folder) is refused.
// Every call goes through the FileSystem.
class SafeFileWriter : public OutputSink {
public:
    explicit SafeFileWriter(FileSystem& fs = FileSystem::real()) : m_fs(fs) {}
    ~SafeFileWriter() override;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Refuses with TargetExists when `target` exists and is to be kept, and
    // fails with kNotRegularFile when it leads to something else than a
    // regular file.
    SaveResult open(const std::string& target, ExistingFile existing);
    // Buffered; the first failure sticks and is reported again by commit().
    IoStatus write(std::string_view bytes) override;
    // Puts the file in place. With ExistingFile::Keep a target that appeared
    // since open() is still not replaced. A Sync failure of the folder comes
    // after the file took the target's name: it is there, but the disk may
    // not keep it.
    SaveResult commit();
    // Gives up: the temporary file goes, the target is untouched.
    void abandon();

    const std::string& target() const { return m_target; }
    // The file being written, empty when none is.
    const std::string& temporaryPath() const { return m_temporary; }
    // The first failure since open(), if any.
    const IoStatus& error() const { return m_error; }

private:
    IoStatus flush();
    // Renames the temporary file to the target: 0, or the error number.
    int putInPlace();
    SaveResult fail(IoError error);

    FileSystem& m_fs;
    std::string m_target;
    std::string m_temporary;
    ExistingFile m_existing = ExistingFile::Keep;
    posix::Descriptor m_file;
    off_t m_offset = 0; // where the buffer goes in the file
    std::string m_buffer;
    IoStatus m_error;
};

} // namespace book
