// Files in the shapes phones, web mail, desktop address books and vCard
// libraries write, each with what made a card or a value go missing: every
// card comes in whole, what finds no place is counted, and only a card whose
// BEGIN and END do not pair up is skipped.
#include "ExchangeFixtures.h"
#include "TempDir.h"

#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

#include <gtest/gtest.h>

using book::Field;
using exchange::FitCounts;
using exchange::ImportSummary;
using exchange::SkipReason;
using fixtures::crlf;
using fixtures::imported;
using namespace std::literals;

namespace {

// Outlook's vCard 2.1 picture: 1.2 MB of base64 under a name of its own,
// folded, then a blank line.
std::string outlookPicture()
{
    // Repeats one fixed base64 line until the text reaches 1200 KiB, so the picture is at least
    // that large.
    std::string base64;
    while (base64.size() < 1200 * 1024) {
        base64 += "/9j/4AAQSkZJRgABAQEAYABgAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0a";
    }
    // The property line ends at its colon, so every byte of the value sits on the folded lines
    // below it, 76 characters each after two leading spaces.
    std::string text = "X-MS-CARDPICTURE;TYPE=JPEG;ENCODING=BASE64:\r\n";
    for (std::size_t i = 0; i < base64.size(); i += 76) {
        text += "  " + base64.substr(i, 76) + "\r\n";
    }
    return text + "\r\n";
}

// One sample file: shape names it in failures through SCOPED_TRACE, contacts are the records
// expected in file order, and summary the counts expected from importing vcf alone.
struct Fixture {
    const char* shape;
    std::string vcf;
    std::vector<book::ContactRecord> contacts;
    ImportSummary summary; // `imported` is the number of contacts
};

// Each entry is one sample file, and the joined test relies on their texts being importable back
// to back: in the first, the slashed property name and the bare FN each count as a line not
// understood and the picture as one binary value, while Okoro's work number after the picture
// still reaches Phone2; cards with an empty or missing name take their last name from their email,
// cell number or nickname.
std::vector<Fixture> fixtureFiles()
{
    // The UTF-8 byte-order mark; this sample puts it before each card and ends lines with LF
    // alone, and every card is still expected to come in.
    const std::string bom = "\xEF\xBB\xBF";
    // Remaining samples: escaped quotes, semicolons, commas and backslashes are unescaped, and a
    // backslash before any other character is dropped; given names listed with commas are joined
    // by a space; values with no field of their own go into the remarks as labelled,
    // CRLF-separated lines after any NOTE, and the photo counts as one binary value; the untyped
    // TEL goes to Phone1, VOICE to Phone2, the preferred cell to Cell and the rest to the remarks;
    // each NUL byte is dropped and counted; a BEGIN before END skips only that card.
    return {
        {"lines a reader does not understand: a slash in a name, a bare name, an unknown picture",
         crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Kowalski;Jan;;;", "FN:Jan Kowalski",
               "X-messaging/xmpp-All:jan@test.org", "EMAIL:jan@test.org", "END:VCARD", "BEGIN:VCARD",
               "VERSION:3.0", "FN", "N:Berg;Eva;;;", "TEL;TYPE=HOME:555 0101", "END:VCARD", "BEGIN:VCARD",
               "VERSION:2.1", "N:Okoro;Ada"}) +
             outlookPicture() + crlf({"TEL;WORK;VOICE:555 0102", "END:VCARD"}),
         {imported(
              {{Field::LastName, "Kowalski"}, {Field::FirstName, "Jan"}, {Field::Email, "jan@test.org"}}),
          imported({{Field::LastName, "Berg"}, {Field::FirstName, "Eva"}, {Field::Phone1, "555 0101"}}),
          imported({{Field::LastName, "Okoro"}, {Field::FirstName, "Ada"}, {Field::Phone2, "555 0102"}})},
         {.imported = 3, .linesNotUnderstood = 2, .binaryValues = 1}},

        {"files joined with cat, each with its byte-order mark",
         bom + "BEGIN:VCARD\nVERSION:3.0\nN:Un;Alain;;;\nEND:VCARD\n" + bom +
             "BEGIN:VCARD\nVERSION:3.0\nN:Deux;Berthe;;;\nEMAIL:berthe@test.org\nEND:VCARD\n" + bom +
             "BEGIN:VCARD\nVERSION:3.0\nN:Trois;Cyril;;;\nEND:VCARD\n",
         {imported({{Field::LastName, "Un"}, {Field::FirstName, "Alain"}}),
          imported(
              {{Field::LastName, "Deux"}, {Field::FirstName, "Berthe"}, {Field::Email, "berthe@test.org"}}),
          imported({{Field::LastName, "Trois"}, {Field::FirstName, "Cyril"}})},
         {.imported = 3}},

        {"a phone's cards without a name",
         crlf({"BEGIN:VCARD", "VERSION:2.1", "N:;;;;", "EMAIL;HOME:nobody.named@test.org", "END:VCARD",
               "BEGIN:VCARD", "VERSION:2.1", "TEL;CELL:+1 555 0103", "END:VCARD", "BEGIN:VCARD",
               "VERSION:3.0", "NICKNAME:Bibi", "ADR;TYPE=HOME:;;1 Rue Haute;Lyon;;69001;France",
               "END:VCARD"}),
         {imported({{Field::LastName, "nobody.named@test.org"}, {Field::Email, "nobody.named@test.org"}}),
          imported({{Field::LastName, "+1 555 0103"}, {Field::Cell, "+1 555 0103"}}),
          imported({{Field::LastName, "Bibi"},
                    {Field::Address1, "1 Rue Haute"},
                    {Field::City, "Lyon"},
                    {Field::Zip, "69001"},
                    {Field::Country, "France"}})},
         {.imported = 3}},

        {"web mail's escaped quotes, and backslashes before other characters",
         crlf({"BEGIN:VCARD", "VERSION:3.0", R"(FN:Claire \"Coco\" Martin)", R"(N:Martin;Claire \"Coco\";;;)",
               R"(ORG:\"Les Amis\" SARL)", R"(NOTE:Said \"see you\"\; keys in C:\\Temp\\box\, or \Shed)",
               "END:VCARD"}),
         {imported({{Field::LastName, "Martin"},
                    {Field::FirstName, "Claire \"Coco\""},
                    {Field::Organisation, "\"Les Amis\" SARL"},
                    {Field::Comment, "Said \"see you\"; keys in C:\\Temp\\box, or Shed"}})},
         {.imported = 1}},

        {"several given names in N",
         crlf({"BEGIN:VCARD", "VERSION:4.0", "FN:John Quinlan Public", "N:Public;John,Quinlan;;;",
               "END:VCARD"}),
         {imported({{Field::LastName, "Public"}, {Field::FirstName, "John Quinlan"}})},
         {.imported = 1}},

        {"values without a field of their own, and a photo",
         crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Schmidt;Lena;;;", "NICKNAME:Leni", "TITLE:Chief buyer",
               "ORG:Acme;Sales", "ADR;TYPE=home:;;1 Home St;Town;;;", "ADR;TYPE=work:;;2 Work Rd;City;;;",
               "IMPP:xmpp:lena@test.org", "X-JABBER:lena@jabber.test", "ANNIVERSARY:2001-09-15",
               "URL:http://lena.test", "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEAYABgAAD",
               "NOTE:Old friend", "END:VCARD"}),
         {imported(
             {{Field::LastName, "Schmidt"},
              {Field::FirstName, "Lena"},
              {Field::Organisation, "Acme"},
              {Field::Address1, "1 Home St"},
              {Field::City, "Town"},
              {Field::Comment, "Old friend\r\nWork address: 2 Work Rd, City\r\nIM: xmpp:lena@test.org\r\n"
                               "Jabber: lena@jabber.test\r\nURL: http://lena.test\r\nAnniversary: "
                               "2001-09-15\r\nNickname: Leni\r\nTitle: Chief buyer\r\nDepartment: Sales"}})},
         {.imported = 1, .binaryValues = 1}},

        {"numbers of every kind",
         crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Roy;Ines;;;",
               "TEL;type=CELL;type=VOICE;type=pref:+33 6 00 00 00 01", "TEL;type=CELL:+33 6 00 00 00 02",
               "TEL:+33 1 00 00 00 03", "TEL;type=VOICE:+33 1 00 00 00 04",
               "TEL;type=PAGER:+33 1 00 00 00 05", "END:VCARD"}),
         {imported({{Field::LastName, "Roy"},
                    {Field::FirstName, "Ines"},
                    {Field::Phone1, "+33 1 00 00 00 03"},
                    {Field::Phone2, "+33 1 00 00 00 04"},
                    {Field::Cell, "+33 6 00 00 00 01"},
                    {Field::Comment, "Mobile: +33 6 00 00 00 02\r\nPager: +33 1 00 00 00 05"}})},
         {.imported = 1}},

        {"NUL bytes in a name, a number and the remarks",
         crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Nu\0ll;Ann;;;"sv, "TEL:12\0 34"sv, "NOTE:x\0y"sv,
               "END:VCARD"}),
         {imported({{Field::LastName, "Null"},
                    {Field::FirstName, "Ann"},
                    {Field::Phone1, "12 34"},
                    {Field::Comment, "xy"}})},
         {.imported = 1, .fit = {.droppedCharacters = 3}}},

        {"a card without its END, between two good ones",
         crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Avant;Alice;;;", "END:VCARD", "BEGIN:VCARD", "VERSION:3.0",
               "N:Broken;Bob;;;", "BEGIN:VCARD", "VERSION:3.0", "N:Apres;Carole;;;", "END:VCARD"}),
         {imported({{Field::LastName, "Avant"}, {Field::FirstName, "Alice"}}),
          imported({{Field::LastName, "Apres"}, {Field::FirstName, "Carole"}})},
         {.imported = 2, .skippedCards = 1}},
    };
}

} // namespace

// Each sample on its own must import without error, giving exactly its expected records and
// counts; SCOPED_TRACE names the sample in any failure.
TEST(RealWorld, EveryCardComesInWholeAndWhatFindsNoPlaceIsCounted)
{
    for (const Fixture& f : fixtureFiles()) {
        SCOPED_TRACE(f.shape);
        const fixtures::ImportRun run = fixtures::importText(f.vcf);
        EXPECT_FALSE(run.result.error.has_value());
        EXPECT_EQ(run.records, f.contacts);
        EXPECT_EQ(run.result.summary, f.summary);
    }
}

TEST(RealWorld, AllTheFilesJoinedLoseOnlyTheCardWithoutItsEnd)
{
    std::string joined;
    std::vector<book::ContactRecord> contacts;
    ImportSummary summary;
    // Only the counts the samples set are summed; duplicates stay zero in the expectation, so no
    // contact in one sample may repeat one from another.
    for (const Fixture& f : fixtureFiles()) {
        joined += f.vcf;
        contacts.insert(contacts.end(), f.contacts.begin(), f.contacts.end());
        summary.imported += f.summary.imported;
        summary.skippedCards += f.summary.skippedCards;
        summary.fit += f.summary.fit;
        summary.linesNotUnderstood += f.summary.linesNotUnderstood;
        summary.binaryValues += f.summary.binaryValues;
    }
    // Joined, the byte-order marks land mid-text and LF-ended lines meet CRLF-ended ones, yet the
    // only skip expected is the card cut off by the next BEGIN, reported as MissingEnd.
    const fixtures::ImportRun run = fixtures::importText(joined);
    EXPECT_EQ(run.records, contacts);
    EXPECT_EQ(run.result.summary, summary);
    ASSERT_EQ(run.skipped.size(), 1u);
    EXPECT_EQ(run.skipped[0].reason, SkipReason::MissingEnd);
}

TEST(RealWorld, ACardWithAnAddressTheBooksContactLacksComesIn)
{
    // The card repeats the known contact's name, number and email but adds an address; it is
    // expected to be stored rather than counted as a duplicate, and its second copy to be counted
    // as one because the first was stored.
    const std::string card = crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Dupont;Anne;;;", "TEL;TYPE=home:111",
                                   "EMAIL:anne@test.org", "ADR:;;12 rue Haute;Lyon;;;", "END:VCARD"});
    const book::ContactRecord known = imported({{Field::LastName, "Dupont"},
                                                {Field::FirstName, "Anne"},
                                                {Field::Phone1, "111"},
                                                {Field::Email, "anne@test.org"}});
    exchange::DuplicateFilter duplicates;
    duplicates.add(exchange::ContactTexts::of(known));
    // The same card twice: the second brings nothing the first did not.
    const std::string twice = card + card;
    exchange::MemoryInput input(twice);
    // importInto takes the caller's input and filter, so the filter can hold the known contact
    // before the import starts.
    const fixtures::ImportRun run = fixtures::importInto(input, duplicates);
    EXPECT_EQ(run.result.summary, (ImportSummary{.imported = 1, .duplicates = 1}));
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_EQ(run.records[0][Field::Address1], "12 rue Haute");
}

TEST(RealWorld, ANumberIsExportedUnderItsOwnKindAndTheAddressAsPlain)
{
    const fixtures::ImportRun run = fixtures::importText(
        crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Roy;Ines;;;", "TEL:+33 1 00 00 00 03",
              "TEL;TYPE=cell:+33 6 01", "ADR;TYPE=work:;;2 Work Rd;City;;;", "END:VCARD"}));
    ASSERT_EQ(run.records.size(), 1u);
    book::StringOutput out;
    // Writes as vCard 4.0; the number that landed in Phone1 is expected back as home,voice, the
    // cell as cell, and the work address, stored in Address1, as an ADR with no TYPE.
    exchange::VCardWriter writer(out, {exchange::VCardVersion::V4, exchange::DateOrder::DayMonth, 2024});
    // A false status from write means the card was written.
    ASSERT_FALSE(writer.write(exchange::ContactTexts::of(run.records[0])));
    EXPECT_NE(out.text().find("\r\nTEL;TYPE=home,voice:+33 1 00 00 00 03\r\n"), std::string::npos)
        << out.text();
    EXPECT_NE(out.text().find("\r\nTEL;TYPE=cell:+33 6 01\r\n"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("\r\nADR:;;2 Work Rd;City;;;\r\n"), std::string::npos) << out.text();
}

TEST(RealWorld, ACardOfMillionsOfLinesComesInCutAndIsReported)
{
    constexpr std::size_t kNumbers = 200000;
    std::string text = crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Huge;;;;"});
    // Each pass adds a number and an unknown property, giving 400,000 lines between N and EMAIL.
    for (std::size_t i = 0; i < kNumbers; ++i) {
        text += "TEL:" + std::to_string(i) + "\r\nX-UNKNOWN-" + std::to_string(i) + ":v\r\n";
    }
    // EMAIL comes after all the numbers and a second card follows, so the test checks both that
    // reading goes on past the cut and that the next card is still found.
    text += crlf({"EMAIL:huge@test.org", "END:VCARD", "BEGIN:VCARD", "N:Next;;;;", "END:VCARD"});
    const fixtures::ImportRun run = fixtures::importText(text);
    ASSERT_EQ(run.records.size(), 2u);
    EXPECT_EQ(run.records[0][Field::Email], "huge@test.org");
    EXPECT_EQ(run.records[0][Field::Phone1], "0");
    EXPECT_EQ(run.records[0][Field::Phone2], "1");
    // Two numbers in the fields, some in the remarks, and every other one
    // counted: the ones the card could not hold and the ones with no room.
    const ImportSummary& summary = run.result.summary;
    EXPECT_EQ(summary.tooLargeCards, 1u);
    // Each number in the remarks is expected on its own labelled line with one colon, and the
    // numbers hold none, so counting colons counts them; with Phone1, Phone2 and those left out,
    // the total must be all 200,000.
    const std::size_t inRemarks = static_cast<std::size_t>(
        std::count(run.records[0][Field::Comment].begin(), run.records[0][Field::Comment].end(), ':'));
    EXPECT_EQ(2 + inRemarks + summary.fit.leftOut, kNumbers);
}

TEST(RealWorld, AFileThatGrowsDuringTheImportIsReadToItsLengthAtTheStart)
{
    TempDir dir;
    const std::string path = dir.file("cards.vcf");
    const std::string first = crlf({"BEGIN:VCARD", "N:One;;;;", "END:VCARD"});
    // The file holds one card when opened; a false status from open means it opened.
    writeFile(path, first);
    exchange::FileInput input;
    ASSERT_FALSE(input.open(path));
    // Another program writes on meanwhile.
    writeFile(path, first + crlf({"BEGIN:VCARD", "N:Two;;;;", "END:VCARD"}));
    exchange::DuplicateFilter duplicates;
    const fixtures::ImportRun run = fixtures::importInto(input, duplicates);
    EXPECT_TRUE(input.grew());
    EXPECT_EQ(run.result.summary, (ImportSummary{.imported = 1, .fileGrew = true}));

    // A fresh input opened after the growth reads both cards and reports no growth.
    exchange::FileInput unchanged;
    ASSERT_FALSE(unchanged.open(path));
    exchange::DuplicateFilter none;
    const fixtures::ImportRun again = fixtures::importInto(unchanged, none);
    EXPECT_FALSE(unchanged.grew());
    EXPECT_EQ(again.result.summary, (ImportSummary{.imported = 2}));
}
