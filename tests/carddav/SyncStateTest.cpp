// The state file beside the book: what a sync saves comes back the same, a
// damaged or cut file is known as such, and a failed save leaves the old one.
#include "carddav/SyncState.h"
#include "FaultyFileSystem.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using carddav::LoadedState;
using carddav::SyncState;
using Outcome = carddav::LoadedState::Outcome;

namespace {

// Builds a state whose strings mix non-ASCII bytes, percent signs, embedded CR LF and spaces, so
// the round trip in the first test also covers the encoder's escaping.
SyncState sample()
{
    SyncState state;
    // The address book already holds a percent escape, so a loader that unescaped it would return
    // a different string.
    state.addressBook = "https://dav.example.org/anne/contacts%20perso/";
    state.user = "anne marie";
    state.syncToken = "http://radicale.org/ns/sync/abc-123 %20-";
    carddav::SyncedContact a;
    // The two contacts are listed with record numbers 7 then 2, not in ascending order.
    a.recNo = 7;
    a.href = "/anne/contacts perso/caf\xC3\xA9-1.vcf";
    a.etag = "\"e-1\"";
    a.contact[book::Field::LastName] = "M\xE9nard";
    a.contact[book::Field::Comment] = "two\r\nlines - 100% sure";
    // A value made only of spaces and dashes must come back unchanged rather than trimmed or
    // dropped.
    a.contact[book::Field::Birth] = "  -  -  ";
    a.card = "BEGIN:VCARD\r\nVERSION:4.0\r\nN:M\xC3\xA9nard;;;;\r\nEND:VCARD\r\n";
    carddav::SyncedContact b;
    b.recNo = 2;
    b.href = "/b.vcf";
    b.etag = ""; // the server did not tell
    b.contact[book::Field::LastName] = "-";
    b.card = "end 0 0\n"; // looks like the end line
    state.contacts = {a, b};
    return state;
}

} // namespace

TEST(SyncState, WhatIsSavedIsLoadedAndMissingIsNotDamaged)
{
    TempDir dir;
    const std::string path = carddav::stateFileFor(dir.file("ZVM97.NAM"));
    EXPECT_EQ(path, dir.file("ZVM97.SYN"));
    // Loading before any save must report Missing, which callers can tell apart from Damaged.
    EXPECT_EQ(carddav::loadSyncState(path).outcome, Outcome::Missing);
    ASSERT_TRUE(carddav::saveSyncState(path, sample()).done());
    const LoadedState loaded = carddav::loadSyncState(path);
    ASSERT_EQ(loaded.outcome, Outcome::Loaded);
    EXPECT_EQ(loaded.state, sample());
    // The .NAM to .SYN mapping also applies to a bare file name with no directory.
    EXPECT_EQ(carddav::stateFileFor("ZVM97.NAM"), "ZVM97.SYN");
}

TEST(SyncState, ACutOrChangedFileIsDamagedNeverMisread)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.SYN");
    const std::string whole = carddav::encodeSyncState(sample());
    // Every strict prefix is tried, from the empty file (length 0) up to one byte short of the
    // whole.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        writeFile(path, whole.substr(0, length));
        ASSERT_EQ(carddav::loadSyncState(path).outcome, Outcome::Damaged) << "cut at " << length;
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        // Flipping the low bit of each byte in turn means the loader must reject a one-bit change
        // anywhere, not only text that fails to parse.
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        writeFile(path, changed);
        ASSERT_EQ(carddav::loadSyncState(path).outcome, Outcome::Damaged) << "byte " << at << " changed";
    }
    writeFile(path, whole + "more");
    EXPECT_EQ(carddav::loadSyncState(path).outcome, Outcome::Damaged) << "something after the end";

    // Two contacts in one record, or on one card, are no state this program writes.
    SyncState twice = sample();
    // The encoder writes a duplicate record number or href without complaint, and only the loader
    // rejects it.
    twice.contacts[1].recNo = twice.contacts[0].recNo;
    writeFile(path, carddav::encodeSyncState(twice));
    EXPECT_EQ(carddav::loadSyncState(path).outcome, Outcome::Damaged);
    twice = sample();
    twice.contacts[1].href = twice.contacts[0].href;
    writeFile(path, carddav::encodeSyncState(twice));
    EXPECT_EQ(carddav::loadSyncState(path).outcome, Outcome::Damaged);
}

TEST(SyncState, AFailedSaveLeavesTheOldFile)
{
    TempDir dir;
    const std::string path = dir.file("ZVM97.SYN");
    ASSERT_TRUE(carddav::saveSyncState(path, sample()).done());
    const std::string before = readFile(path);
    SyncState other = sample();
    other.syncToken = "new";
    for (const FaultyFileSystem::Shape& shape : FaultyFileSystem::shapes()) {
        SCOPED_TRACE(shape.name);
        FaultyFileSystem fs;
        // Each shape fails on its first file call and keeps failing, so no step of the save can
        // get through.
        fs.inject(shape.at(1, true));
        const book::SaveResult saved = carddav::saveSyncState(path, other, fs);
        EXPECT_FALSE(saved.done());
        EXPECT_TRUE(saved.error);
        fs.heal();
        // The old file must be byte for byte what the first save wrote.
        EXPECT_EQ(readFile(path), before);
    }
}
