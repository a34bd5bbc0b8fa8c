// The old data file's reader and the record conversion over any bytes: no
// crash, no sanitizer report; every converted record encodes and decodes to
// itself.
#include "MemoryFile.h"

#include "book/OldRecord.h"
#include "convert/OldDataFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFile memory(data, size);
    if (!memory.ok()) {
        return 0;
    }
    convert::OldDataFile old;
    if (old.open(memory.path())) {
        return 0;
    }
    std::int64_t bytes = 0;
    if (old.size(bytes)) {
        return 0;
    }
    convert::OldRecordBytes raw{};
    for (std::int64_t recNo = 0; recNo <= bytes / book::kOldRecordSize; ++recNo) {
        bool whole = false;
        if (old.readRecord(recNo, raw, whole) || !whole) {
            break;
        }
        const book::ContactRecord record = book::convertOldRecord(raw.data());
        if (!(book::ContactRecord::decode(record.encode()) == record)) {
            std::abort();
        }
    }
    return 0;
}
