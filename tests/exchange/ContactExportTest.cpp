/*
 * Checks the file export of contacts against a writer of the same format and options writing into
 * memory. An existing file is kept unless Replace is given, and a full disk or a cancel must leave
 * the folder empty. Each test works in its own TempDir and counts the folder's entries, so any
 * partial or extra file fails it. An export is opened, written once per contact, then finished or
 * cancelled; a write status tests false on success, while open and finish report through done().
 */
#include "ExchangeFixtures.h"
#include "FaultyFileSystem.h"
#include "TempDir.h"

#include "exchange/ContactExport.h"
#include "exchange/CsvWriter.h"
#include "exchange/VCardWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

using book::ExistingFile;
using book::Field;
using book::SaveOutcome;
using exchange::ContactExport;
using exchange::ContactTexts;
using exchange::ExportFormat;
using fixtures::imported;

namespace {

// One set of options for both the export and the reference writer, so their texts can be compared
// byte for byte.
const exchange::ExportOptions kOptions{exchange::VCardVersion::V4, exchange::DateOrder::DayMonth, 2024};

std::vector<book::ContactRecord> someContacts(int count)
{
    std::vector<book::ContactRecord> contacts;
    for (int i = 0; i < count; ++i) {
        // Distinct last names Name0, Name1 and so on. The comment holds CR LF, a comma and quotes,
        // which both formats must escape. imported turns the accented first name into
        // Windows-1252.
        contacts.push_back(imported({{Field::LastName, "Name" + std::to_string(i)},
                                     {Field::FirstName, "Zoé"},
                                     {Field::Comment, "Line\r\nbreak, and \"quotes\""}}));
    }
    return contacts;
}

std::size_t filesIn(const std::string& folder)
{
    // Counts every entry, files and folders alike, so a leftover temporary file is counted too.
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

} // namespace

TEST(ContactExport, TheFileHoldsWhatTheWriterWrites)
{
    TempDir dir;
    const auto contacts = someContacts(3);
    for (const ExportFormat format : {ExportFormat::VCard, ExportFormat::Csv}) {
        const std::string path = dir.file(format == ExportFormat::Csv ? "all.csv" : "all.vcf");
        ContactExport out;
        ASSERT_TRUE(out.open(path, format, ExistingFile::Keep, kOptions).done());
        book::StringOutput expected;
        // The reference text comes from the writer for the same format and options, written into
        // memory.
        auto writer = exchange::makeContactWriter(format, expected, kOptions);
        ASSERT_FALSE(writer->begin());
        for (const auto& contact : contacts) {
            ASSERT_FALSE(out.write(ContactTexts::of(contact)));
            ASSERT_FALSE(writer->write(ContactTexts::of(contact)));
        }
        ASSERT_TRUE(out.finish().done());
        EXPECT_EQ(out.written(), 3u);
        EXPECT_EQ(readFile(path), expected.text());
    }
    EXPECT_EQ(filesIn(dir.path()), 2u);
}

TEST(ContactExport, AnExistingFileIsRefusedUnlessAgreed)
{
    TempDir dir;
    const std::string path = dir.file("all.vcf");
    writeFile(path, "old");
    ContactExport refused;
    // With Keep, the existing file gives TargetExists and its bytes stay "old".
    EXPECT_EQ(refused.open(path, ExportFormat::VCard, ExistingFile::Keep, kOptions).outcome,
              SaveOutcome::TargetExists);
    EXPECT_EQ(readFile(path), "old");

    ContactExport agreed;
    ASSERT_TRUE(agreed.open(path, ExportFormat::VCard, ExistingFile::Replace, kOptions).done());
    ASSERT_FALSE(agreed.write(ContactTexts::of(someContacts(1)[0])));
    ASSERT_TRUE(agreed.finish().done());
    // rfind from position 0 can only match at the start, so this shows that the new card replaced
    // "old" rather than following it.
    EXPECT_EQ(readFile(path).rfind("BEGIN:VCARD\r\n", 0), 0u);
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(ContactExport, AFullDiskPartwayOrACancelLeavesNoFile)
{
    TempDir dir;
    const std::string path = dir.file("all.csv");
    const auto contacts = someContacts(2000);
    {
        FaultyFileSystem fs;
        ContactExport out(fs);
        ASSERT_TRUE(out.open(path, ExportFormat::Csv, ExistingFile::Keep, kOptions).done());
        // Writes fail only after open, so the export starts and then the disk fills partway.
        fs.failWrites(ENOSPC);
        book::IoStatus error;
        // The loop stops at the first failing write. finish must report Failed with ENOSPC whether
        // the error surfaced here or only on finishing.
        for (const auto& contact : contacts) {
            if ((error = out.write(ContactTexts::of(contact)))) {
                break;
            }
        }
        const auto saved = out.finish();
        EXPECT_EQ(saved.outcome, SaveOutcome::Failed);
        ASSERT_TRUE(saved.error.has_value());
        EXPECT_EQ(saved.error->code, ENOSPC);
    }
    {
        ContactExport out;
        ASSERT_TRUE(out.open(path, ExportFormat::Csv, ExistingFile::Keep, kOptions).done());
        ASSERT_FALSE(out.write(ContactTexts::of(contacts[0])));
        out.cancel();
    }
    EXPECT_EQ(filesIn(dir.path()), 0u);
}
