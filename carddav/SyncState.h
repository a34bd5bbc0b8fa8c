#pragma once

#include "book/ContactRecord.h"
#include "book/FileSystem.h"
#include "book/IoError.h"
#include "book/SafeFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// What a sync remembers between two runs, in a file beside the book
// (ZVM97.SYN beside ZVM97.NAM): the contact file keeps its own format, with
// no room for a card's identity.
namespace carddav {

// One contact known to be on both sides as of the last sync.
struct SyncedContact {
    std::int32_t recNo = 0;      // its record in the book
    std::string href;            // its card's path on the server
    std::string etag;            // the card's ETag; empty when the server did not tell
    book::ContactRecord contact; // its sixteen fields as last synced
    std::string card;            // its card as last synced, with everything the book cannot hold

    bool operator==(const SyncedContact&) const = default;
};

struct SyncState {
    std::string addressBook; // the address book's URL the contacts belong to
    std::string user;
    std::string syncToken; // the server's token for changes since the last sync; empty: none
    std::vector<SyncedContact> contacts;

    bool operator==(const SyncState&) const = default;
};

struct LoadedState {
    enum class Outcome {
        Loaded,
        Missing, // no state file: the next sync merges
        Damaged, // not a whole state file: it is passed over and the next sync merges
        Failed,  // the file could not be read: see error
    };
    Outcome outcome = Outcome::Missing;
    SyncState state;
    book::IoStatus error;
};

// The state file of the book at `bookPath`: ZVM97.SYN in the same folder.
std::string stateFileFor(const std::string& bookPath);

// The file, a text file:
//
//     ZVM97 SYNC STATE 1
//     book <address book URL>
//     user <user name>
//     token <sync token>
//     contact <record number> <card href> <ETag>
//     field <field number> <text>          one line for each non-empty field
//     card <byte count>
//     <the card's bytes>                   followed by one line feed
//     ...                                  one contact block for each contact
//     end <contact count> <checksum>
//
// Texts are percent-encoded (every byte below 0x21 or above 0x7E, "%" and
// "-"); "-" stands for an empty text. The checksum is the 64-bit FNV-1a hash
// of every byte before the end line, in hexadecimal: a file cut short or
// changed by hand is known as damaged.
LoadedState loadSyncState(const std::string& path, book::FileSystem& fs = book::FileSystem::real());

// Replaces the file atomically: the old one stays until the new one is on the disk.
book::SaveResult saveSyncState(const std::string& path, const SyncState& state,
                               book::FileSystem& fs = book::FileSystem::real());

// The file's bytes, as saveSyncState writes them.
std::string encodeSyncState(const SyncState& state);

} // namespace carddav
