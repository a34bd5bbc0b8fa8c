/*
 * Checks the two export writers and the helpers they share. VCardWriter turns a contact's texts,
 * taken through ContactTexts::of, into 4.0 or 3.0 cards, and CsvWriter turns them into rows. Each
 * writes to a StringOutput so the whole output can be compared; CsvWriter's begin() writes the
 * header, and tests that skip it get rows alone. Separate tests pin the birthday forms, folding at
 * 75 bytes, CSV quoting, the prefix that keeps a cell from running as a formula, and choosing the
 * format from a file name.
 */
#include "ExchangeFixtures.h"

#include "exchange/CsvWriter.h"
#include "exchange/VCardWriter.h"

#include <gtest/gtest.h>

using book::Field;
using exchange::ContactTexts;
using exchange::DateOrder;
using exchange::ExportOptions;
using exchange::VCardVersion;
using fixtures::crlf;
using fixtures::imported;

namespace {

const ExportOptions kVersion4{VCardVersion::V4, DateOrder::DayMonth, 2024};
const ExportOptions kVersion3{VCardVersion::V3, DateOrder::DayMonth, 2024};

// Fills every exported field, with characters outside ASCII, separators that need escaping, and a
// comment holding CR LF and a backslash.
book::ContactRecord fullContact()
{
    return imported({{Field::LastName, "Lefèvre"},
                     {Field::FirstName, "Élodie"},
                     {Field::Organisation, "Café; Bar, Co"},
                     {Field::Address1, "12 rue de l'Église"},
                     {Field::City, "Montréal"},
                     {Field::Zip, "H2X 1Y4"},
                     {Field::State, "QC"},
                     {Field::Country, "Canada"},
                     {Field::Phone1, "01 23"},
                     {Field::Phone2, "02 34"},
                     {Field::Cell, "06 78"},
                     {Field::Phone3, "03 45"},
                     {Field::Email, "elodie@example.fr"},
                     {Field::Comment, "Line one\r\nLine two \\ end"},
                     {Field::Birth, "24-06-61"},
                     {Field::Filter, "Amis"}});
}

// Writes one card without calling begin() and fails the test if write() reports an error.
std::string cardOf(const book::ContactRecord& record, const ExportOptions& options)
{
    book::StringOutput out;
    exchange::VCardWriter writer(out, options);
    EXPECT_FALSE(writer.write(ContactTexts::of(record)));
    return out.text();
}

} // namespace

TEST(VCardWriter, Version4CardOfAFullContact)
{
    book::StringOutput out;
    exchange::VCardWriter writer(out, kVersion4);
    ASSERT_FALSE(writer.begin());
    ASSERT_FALSE(writer.write(ContactTexts::of(fullContact())));
    // The expected card fixes the field order. N is family;given and FN given then family. ADR
    // puts state before postal code. The four phones come as home, work, fax, then cell, whatever
    // their field order. The note's CR LF becomes \n and its backslash is doubled. The birth date
    // is BDAY --MMDD, with the two stored year digits on a line of their own.
    EXPECT_EQ(out.text(), crlf({
                              "BEGIN:VCARD",
                              "VERSION:4.0",
                              "N:Lefèvre;Élodie;;;",
                              "FN:Élodie Lefèvre",
                              "ORG:Café\\; Bar\\, Co",
                              "ADR:;;12 rue de l'Église;Montréal;QC;H2X 1Y4;Canada",
                              "TEL;TYPE=home,voice:01 23",
                              "TEL;TYPE=work,voice:02 34",
                              "TEL;TYPE=fax:03 45",
                              "TEL;TYPE=cell:06 78",
                              "EMAIL:elodie@example.fr",
                              "NOTE:Line one\\nLine two \\\\ end",
                              "BDAY:--0624",
                              "X-ZVM97-BIRTH-YEAR:61",
                              "CATEGORIES:Amis",
                              "END:VCARD",
                          }));
}

TEST(VCardWriter, Version3CardOfASparseContact)
{
    const book::ContactRecord record =
        imported({{Field::LastName, "Cher"}, {Field::Email, "cher@example.org"}, {Field::Birth, "15-03-04"}});
    // Empty fields write no line; 3.0 adds TYPE=internet to EMAIL and puts a hyphen between month
    // and day.
    EXPECT_EQ(cardOf(record, kVersion3), crlf({
                                             "BEGIN:VCARD",
                                             "VERSION:3.0",
                                             "N:Cher;;;;",
                                             "FN:Cher",
                                             "EMAIL;TYPE=internet:cher@example.org",
                                             "BDAY:--03-15",
                                             "X-ZVM97-BIRTH-YEAR:04",
                                             "END:VCARD",
                                         }));
}

TEST(VCardWriter, TheBirthdayOnlyWhenItReadsAsOneDate)
{
    struct Case {
        const char* stored;
        DateOrder order;
        const char* line; // nullptr: no line at all
    } cases[] = {
        {"24-06-61", DateOrder::DayMonth, "BDAY:--0624\r\nX-ZVM97-BIRTH-YEAR:61"},
        {"06-24-61", DateOrder::MonthDay, "BDAY:--0624\r\nX-ZVM97-BIRTH-YEAR:61"},
        {"24-06-61", DateOrder::MonthDay, "X-ZVM97-BIRTH:24-06-61"},
        {" 5- 6-24", DateOrder::DayMonth, "BDAY:--0605\r\nX-ZVM97-BIRTH-YEAR:24"},
        {"01-01-25", DateOrder::DayMonth, "BDAY:--0101\r\nX-ZVM97-BIRTH-YEAR:25"},
        {"29-02-23", DateOrder::DayMonth, "X-ZVM97-BIRTH:29-02-23"},
        {"29-02-24", DateOrder::DayMonth, "BDAY:--0229\r\nX-ZVM97-BIRTH-YEAR:24"},
        {"24-06-  ", DateOrder::DayMonth, "BDAY:--0624\r\nEND:VCARD"},
        {"06-24-  ", DateOrder::MonthDay, "BDAY:--0624\r\nEND:VCARD"},
        {"29-02-  ", DateOrder::DayMonth, "BDAY:--0229\r\nEND:VCARD"},
        {"31-02-  ", DateOrder::DayMonth, "X-ZVM97-BIRTH:31-02-  "},
        {"31-04-61", DateOrder::DayMonth, "X-ZVM97-BIRTH:31-04-61"},
        {"  -06-61", DateOrder::DayMonth, "X-ZVM97-BIRTH:  -06-61"},
        {"24-06-6 ", DateOrder::DayMonth, "X-ZVM97-BIRTH:24-06-6 "},
        {"  -  -  ", DateOrder::DayMonth, nullptr},
        {"", DateOrder::DayMonth, nullptr},
    };
    // Only a stored date that makes a real day in the chosen order becomes BDAY; other non-blank
    // text is kept as written under X-ZVM97-BIRTH. 29-02-23 fails because its year has no 29
    // February, while 31-02 fails even without a year. A yearless date is followed directly by
    // END:VCARD, so no year line comes after it.
    for (const Case& c : cases) {
        book::ContactRecord record = imported({{Field::LastName, "A"}});
        record[Field::Birth] = c.stored;
        const std::string card = cardOf(record, {VCardVersion::V4, c.order, 2024});
        // The text is searched with line ends on both sides, so it must match whole lines.
        if (c.line) {
            EXPECT_NE(card.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos)
                << c.stored << card;
        } else {
            EXPECT_EQ(card.find("BDAY"), std::string::npos) << c.stored;
            EXPECT_EQ(card.find("X-ZVM97-BIRTH"), std::string::npos) << c.stored;
        }
    }
}

TEST(VCardWriter, LongLinesAreFoldedAt75BytesWithoutSplittingACharacter)
{
    struct Case {
        std::string line;
        std::vector<std::string> folded;
    } cases[] = {
        {std::string(75, 'a'), {std::string(75, 'a')}},
        {std::string(76, 'a'), {std::string(75, 'a'), " a"}},
        {std::string(75 + 74 + 1, 'a'), {std::string(75, 'a'), " " + std::string(74, 'a'), " a"}},
        // "é" takes two bytes: at byte 74 it would be cut in two, so it moves on whole.
        {std::string(74, 'a') + "\xC3\xA9" + "b",
         {std::string(74, 'a'), " \xC3\xA9"
                                "b"}},
        {std::string(73, 'a') + "\xE2\x82\xAC" + "b",
         {std::string(73, 'a'), " \xE2\x82\xAC"
                                "b"}},
        {std::string(72, 'a') + "\xE2\x82\xAC" + "b", {std::string(72, 'a') + "\xE2\x82\xAC", " b"}},
    };
    // Lines hold at most 75 bytes, and each continuation starts with a blank, leaving 74 bytes of
    // text. In the fourth case é would take bytes 75 and 76, so it moves whole. With 72 a's, the
    // three-byte € ends exactly at byte 75 and stays.
    for (const Case& c : cases) {
        std::string out;
        exchange::appendFolded(out, c.line);
        std::string expected;
        for (const std::string& l : c.folded) {
            expected += l + "\r\n";
        }
        EXPECT_EQ(out, expected) << c.line.size();
    }
}

TEST(VCardWriter, EveryOutputLineIsAtMost75Bytes)
{
    // Two-byte characters after 60 x's make folds fall inside multi-byte runs, and the 100
    // semicolons give a long line of separators.
    book::ContactRecord record = fullContact();
    record[Field::Comment] = fixtures::win(std::string(60, 'x') + "éééééééééééééééééééééééééééééééééééé\r\n" +
                                           std::string(100, ';'));
    for (const auto& options : {kVersion4, kVersion3}) {
        const std::string card = cardOf(record, options);
        std::size_t start = 0;
        while (start < card.size()) {
            const std::size_t end = card.find("\r\n", start);
            // Every line, the last too, must end in CR LF.
            ASSERT_NE(end, std::string::npos);
            EXPECT_LE(end - start, 75u);
            start = end + 2;
        }
    }
}

TEST(CsvWriter, HeaderAndQuoting)
{
    book::StringOutput out;
    exchange::CsvWriter writer(out, kVersion4);
    ASSERT_FALSE(writer.begin());
    ASSERT_FALSE(writer.write(ContactTexts::of(fullContact())));
    book::ContactRecord plain = imported({{Field::LastName, "Smith"}, {Field::Birth, "31-02-61"}});
    ASSERT_FALSE(writer.write(ContactTexts::of(plain)));
    // Sixteen columns in a fixed order. The birthday is written --MM-DD without the year, and
    // 31-02-61, which is no real day, is written as stored. Values with a comma or CR LF are
    // quoted, and the backslash is written as it is.
    EXPECT_EQ(
        out.text(),
        "First Name,Last Name,Company,Other Street,Other City,Other State,Other Postal Code,"
        "Other Country/Region,Home Phone,Business Phone,Other Fax,Mobile Phone,E-mail Address,Notes,Birthday,"
        "Categories\r\n"
        "Élodie,Lefèvre,\"Café; Bar, Co\",12 rue de l'Église,Montréal,QC,H2X 1Y4,Canada,"
        "01 23,02 34,03 45,06 78,elodie@example.fr,\"Line one\r\nLine two \\ end\",--06-24,Amis\r\n"
        ",Smith,,,,,,,,,,,,,31-02-61,\r\n");
}

TEST(CsvWriter, ValuesAreQuotedOnlyWhenTheyMustBe)
{
    struct Case {
        const char* value;
        const char* written;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"one\r\ntwo", "\"one\r\ntwo\""},
        {"lone\nfeed", "\"lone\nfeed\""},
        {" spaces kept ", " spaces kept "},
        {"semi;colon", "semi;colon"},
    };
    // Quotes are added only for a comma, a double quote or a line end, and inner quotes are
    // doubled; blanks and semicolons pass unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(exchange::csvValue(c.value), c.written) << c.value;
    }
}

TEST(ContactWriter, NoYearTheBookDoesNotHoldIsWritten)
{
    // The book keeps two digits: 10 March 1922, 1961 and 2008, and no date.
    struct Case {
        const char* stored;
        const char* version4;
        const char* version3;
        const char* csv;
    } cases[] = {
        {"10-03-22", "BDAY:--0310\r\nX-ZVM97-BIRTH-YEAR:22", "BDAY:--03-10\r\nX-ZVM97-BIRTH-YEAR:22",
         "--03-10"},
        {"10-03-61", "BDAY:--0310\r\nX-ZVM97-BIRTH-YEAR:61", "BDAY:--03-10\r\nX-ZVM97-BIRTH-YEAR:61",
         "--03-10"},
        {"10-03-08", "BDAY:--0310\r\nX-ZVM97-BIRTH-YEAR:08", "BDAY:--03-10\r\nX-ZVM97-BIRTH-YEAR:08",
         "--03-10"},
        {"10-03-  ", "BDAY:--0310\r\nEND:VCARD", "BDAY:--03-10\r\nEND:VCARD", "--03-10"},
        {"  -  -  ", nullptr, nullptr, ""},
    };
    // Whichever century 22, 61 or 08 might belong to, no four-digit year may appear, and BDAY
    // never starts with one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const book::ContactRecord record = imported({{Field::LastName, "A"}, {Field::Birth, c.stored}});
        for (const auto& [options, line] :
             {std::pair{kVersion4, c.version4}, std::pair{kVersion3, c.version3}}) {
            const std::string card = cardOf(record, options);
            for (const char* year : {"1922", "2022", "1961", "2061", "1908", "2008", "BDAY:19", "BDAY:20"}) {
                EXPECT_EQ(card.find(year), std::string::npos) << card;
            }
            if (line) {
                EXPECT_NE(card.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << card;
            } else {
                EXPECT_EQ(card.find("BDAY"), std::string::npos) << card;
            }
        }
        // CsvWriter without begin() writes just the row, here with the yearless birthday in its
        // column.
        book::StringOutput out;
        exchange::CsvWriter writer(out, kVersion4);
        ASSERT_FALSE(writer.write(ContactTexts::of(record)));
        EXPECT_EQ(out.text(), std::string(",A,,,,,,,,,,,,,") + c.csv + ",\r\n");
    }
}

TEST(CsvWriter, NoCellRunsAsAFormulaInASpreadsheet)
{
    struct Case {
        const char* value;
        const char* written;
    } cases[] = {
        {"=1+1", "'=1+1"},
        {"@SUM(1+1)", "'@SUM(1+1)"},
        {"\tindented", "'\tindented"},
        {"\rreturn", "'\rreturn"},
        {"+1+cmd", "'+1+cmd"},
        {"-2+3", "'-2+3"},
        {"-", "'-"},
        {"+33 (0)1 23.45/67-89", "+33 (0)1 23.45/67-89"},
        {"+1 514 555 0100", "+1 514 555 0100"},
        {"-5", "-5"},
        {"a=1", "a=1"},
        {" =1", " =1"},
        {"", ""},
    };
    // In these cases =, @, tab and CR each get a leading apostrophe. + and - get one before a
    // formula or standing alone, but not before a phone number or a plain negative number. A
    // leading blank, or an = later on, leaves the value alone.
    for (const Case& c : cases) {
        EXPECT_EQ(exchange::spreadsheetSafe(c.value), c.written) << c.value;
    }

    const book::ContactRecord hostile =
        imported({{Field::LastName, "Mallory"},
                  {Field::Organisation, "@SUM(1+1)*cmd|' /C calc'!A0"},
                  {Field::Phone1, "+1 514 555 0100"},
                  {Field::Comment, "=HYPERLINK(\"http://evil.example/\",\"click\")"}});
    book::StringOutput out;
    exchange::CsvWriter writer(out, kVersion4);
    ASSERT_FALSE(writer.write(ContactTexts::of(hostile)));
    // The apostrophe goes in before CSV quoting. The organisation has no comma or quote and stays
    // unquoted, while the comment, with both, is quoted after the apostrophe, its inner quotes
    // doubled.
    EXPECT_EQ(out.text(), ",Mallory,'@SUM(1+1)*cmd|' /C calc'!A0,,,,,,+1 514 555 0100,,,,,"
                          "\"'=HYPERLINK(\"\"http://evil.example/\"\",\"\"click\"\")\",,\r\n");
}

TEST(ContactWriter, TheFileNameChoosesTheFormat)
{
    EXPECT_EQ(exchange::formatForFile("book.vcf"), exchange::ExportFormat::VCard);
    // Extensions match regardless of case and after any directory.
    EXPECT_EQ(exchange::formatForFile("/tmp/Book.VCARD"), exchange::ExportFormat::VCard);
    EXPECT_EQ(exchange::formatForFile("out.Csv"), exchange::ExportFormat::Csv);
    EXPECT_EQ(exchange::formatForFile("out.txt"), std::nullopt);
    // A name that is only an extension, alone or after a directory, chooses no format.
    EXPECT_EQ(exchange::formatForFile(".vcf"), std::nullopt);
    EXPECT_EQ(exchange::formatForFile("/home/me/.csv"), std::nullopt);
}
