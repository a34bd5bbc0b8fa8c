// vCards in the shapes phones, web mail and desktop address books export,
// and the exact contact records they give.
#include "ExchangeFixtures.h"

#include "exchange/VCardImporter.h"

#include <gtest/gtest.h>

using book::Field;
using exchange::SkipReason;
using fixtures::crlf;
using fixtures::imported;

namespace {

// What one pass over a text gave, in the importer's order.
struct Imported {
    std::vector<book::ContactRecord> records;
    std::vector<exchange::SkippedCard> skipped;
    std::string steps; // "C" per contact, "S" per skipped card
};

// Drives the importer by hand with next(), with no duplicate filter and no store. contact() and
// skipped() are read right after the step that produced them.
Imported importAll(std::string_view vcf, exchange::DateOrder order = exchange::DateOrder::DayMonth)
{
    exchange::MemoryInput input(vcf);
    exchange::VCardImporter importer(input, {order});
    Imported result;
    for (;;) {
        const auto step = importer.next();
        if (step == exchange::VCardImporter::Step::Contact) {
            result.records.push_back(importer.contact().record);
            result.steps += 'C';
        } else if (step == exchange::VCardImporter::Step::Skipped) {
            result.skipped.push_back(importer.skipped());
            result.steps += 'S';
        } else {
            // Any step other than Contact or Skipped ends the loop. A step other than End is
            // reported as a failure, so an unexpected step cannot loop forever.
            EXPECT_EQ(step, exchange::VCardImporter::Step::End);
            break;
        }
    }
    return result;
}

// Builds a PHOTO property of over 100 KB, folded as vCard lines are. The head and 40 characters go
// on the first line, then continuation lines of a space and up to 74 characters, each ending in CR
// LF.
std::string foldedPhoto(const std::string& head)
{
    std::string base64;
    // Repeats a fixed base64 text until it reaches at least 100 * 1024 = 102400 characters.
    while (base64.size() < 100 * 1024) {
        base64 += "iVBORw0KGgoAAAANSUhEUgAAAGQAAABkCAYAAABw4pVUAAAACXBIWXMAAAsTAAALEwEAmpwYAAAF";
    }
    std::string text = head + base64.substr(0, 40) + "\r\n";
    // substr stops at the end of the text, so the last continuation line may be shorter.
    for (std::size_t i = 40; i < base64.size(); i += 74) {
        text += " " + base64.substr(i, 74) + "\r\n";
    }
    return text;
}

// One exported text. source names the case in failures, steps is the expected string of C and S,
// and records are the exact records.
struct Case {
    const char* source;
    std::string vcf;
    std::string steps;
    std::vector<book::ContactRecord> records;
};

// The texts cover quoted-printable with soft line breaks, where a line ending in = joins the next:
// "C=" and "anada" give Canada, and =0D=0A gives CR LF in the comment. They also cover
// Windows-1252 under CHARSET, groups such as item1., folded lines that continue after a leading
// space, and escapes such as \, and \:. A \n inside an address turns into ", ".
std::vector<Case> cases()
{
    // Phones go by type: home or untyped to Phone1, work to Phone2, cell to Cell, and in the 2.1
    // card a work fax to Phone3. The preferred phone, e-mail or address takes the field. The rest
    // are added to the comment as labelled lines after any NOTE, and so are the ORG department, a
    // URL and an anniversary. Without N, a one-word FN becomes the last name and a longer one
    // splits at its last word. A card with only an organisation uses it as the last name too.
    return {
        {"phone, vCard 2.1 quoted-printable with accents",
         crlf({
             "BEGIN:VCARD",
             "VERSION:2.1",
             "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Lef=C3=A8vre;=C3=89lodie;;;",
             "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=89lodie Lef=C3=A8vre",
             "TEL;CELL:+33 6 12 34 56 78",
             "TEL;HOME:01 23 45 67 89",
             "EMAIL;HOME:elodie@example.fr",
             "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;12 rue de "
             "l'=C3=89glise;Montr=C3=A9al;QC;H2X 1Y4;C=",
             "anada",
             "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Rencontr=C3=A9e au caf=C3=A9=0D=0A=",
             "Deuxi=C3=A8me ligne",
             "BDAY:1961-06-24",
             "END:VCARD",
         }),
         "C",
         {imported({{Field::LastName, "Lefèvre"},
                    {Field::FirstName, "Élodie"},
                    {Field::Address1, "12 rue de l'Église"},
                    {Field::City, "Montréal"},
                    {Field::State, "QC"},
                    {Field::Zip, "H2X 1Y4"},
                    {Field::Country, "Canada"},
                    {Field::Phone1, "01 23 45 67 89"},
                    {Field::Cell, "+33 6 12 34 56 78"},
                    {Field::Email, "elodie@example.fr"},
                    {Field::Comment, "Rencontrée au café\r\nDeuxième ligne"},
                    {Field::Birth, "24-06-61"}})}},

        {"desktop mail program, vCard 2.1 in Windows-1252",
         crlf({
             "BEGIN:VCARD",
             "VERSION:2.1",
             "N;LANGUAGE=de;CHARSET=Windows-1252:M\xFCller;J\xFCrgen",
             "FN;CHARSET=Windows-1252:J\xFCrgen M\xFCller",
             "ORG;CHARSET=Windows-1252:B\xE4"
             "ckerei M\xFCller GmbH;Vertrieb",
             "TEL;WORK;VOICE:+49 30 1234567",
             "TEL;WORK;FAX:+49 30 1234568",
             "TEL;HOME;VOICE:+49 30 7654321",
             "ADR;WORK;PREF;CHARSET=Windows-1252:;;Hauptstra\xDF"
             "e 5;Berlin;;10115;Deutschland",
             "LABEL;WORK;PREF;ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1252:Hauptstra=DFe 5=0D=0ABerlin "
             "10115",
             "EMAIL;PREF;INTERNET:j.mueller@example.de",
             "REV:20240101T120000Z",
             "END:VCARD",
         }),
         "C",
         {imported({{Field::LastName, "Müller"},
                    {Field::FirstName, "Jürgen"},
                    {Field::Organisation, "Bäckerei Müller GmbH"},
                    {Field::Address1, "Hauptstraße 5"},
                    {Field::City, "Berlin"},
                    {Field::Zip, "10115"},
                    {Field::Country, "Deutschland"},
                    {Field::Phone1, "+49 30 7654321"},
                    {Field::Phone2, "+49 30 1234567"},
                    {Field::Phone3, "+49 30 1234568"},
                    {Field::Email, "j.mueller@example.de"},
                    {Field::Comment, "Department: Vertrieb"}})}},

        {"phone, vCard 3.0 with groups and folded lines",
         crlf({
             "BEGIN:VCARD",
             "VERSION:3.0",
             "PRODID:-//Apple Inc.//iPhone OS 17.0//EN",
             "N:Nguyen;Thi Minh;;;",
             "FN:Thi Minh Nguyen",
             "ORG:Acme Widgets\\, Inc.;Sales;",
             "item1.EMAIL;type=INTERNET;type=pref:minh@example.com",
             "item1.X-ABLabel:_$!<Other>!$_",
             "EMAIL;type=INTERNET;type=WORK:minh.nguyen@acme.example",
             "TEL;type=CELL;type=VOICE;type=pref:(555) 010-2000",
             "TEL;type=WORK;type=VOICE:(555) 010-3000",
             "item2.ADR;type=WORK:;;1 Infinite Loop;Cupertino;CA;95014;United States",
             "item2.X-ABADR:us",
             "item3.ADR;type=HOME;type=pref:;Apt 4;221B Baker Street;Springfield;IL;62704;U",
             " SA",
             "NOTE:Met at the trade fair in Lyon\\, booth 12. Prefers e-mail to phone cal",
             " ls.",
             "BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-15",
             "END:VCARD",
         }),
         "C",
         {imported(
             {{Field::LastName, "Nguyen"},
              {Field::FirstName, "Thi Minh"},
              {Field::Organisation, "Acme Widgets, Inc."},
              {Field::Address1, "Apt 4, 221B Baker Street"},
              {Field::City, "Springfield"},
              {Field::State, "IL"},
              {Field::Zip, "62704"},
              {Field::Country, "USA"},
              {Field::Phone2, "(555) 010-3000"},
              {Field::Cell, "(555) 010-2000"},
              {Field::Email, "minh@example.com"},
              {Field::Comment, "Met at the trade fair in Lyon, booth 12. Prefers e-mail to phone calls.\r\n"
                               "E-mail: minh.nguyen@acme.example\r\n"
                               "Work address: 1 Infinite Loop, Cupertino, CA, 95014, United States\r\n"
                               "Department: Sales"},
              {Field::Birth, "15-03-  "}})}},

        {"web mail, vCard 3.0",
         crlf({
             "BEGIN:VCARD",
             "VERSION:3.0",
             "FN:María García",
             "N:García;María;;;",
             "EMAIL;TYPE=INTERNET;TYPE=HOME:maria@mail.example",
             "TEL;TYPE=CELL:+34 600 000 000",
             "ADR;TYPE=HOME:;;Calle Mayor 1\\nPiso 2;Madrid;;28013;España;",
             "CATEGORIES:myContacts,Friends",
             "URL:https\\://maria.example",
             "END:VCARD",
         }),
         "C",
         {imported({{Field::LastName, "García"},
                    {Field::FirstName, "María"},
                    {Field::Address1, "Calle Mayor 1, Piso 2"},
                    {Field::City, "Madrid"},
                    {Field::Zip, "28013"},
                    {Field::Country, "España"},
                    {Field::Cell, "+34 600 000 000"},
                    {Field::Email, "maria@mail.example"},
                    {Field::Comment, "URL: https://maria.example"},
                    {Field::Filter, "myContacts"}})}},

        {"vCard 4.0 with preferences and uri phones",
         crlf({
             "BEGIN:VCARD",
             "VERSION:4.0",
             "FN:Dr. John Q. Public",
             "N:Public;John;Quinlan;Dr.;Esq.",
             "KIND:individual",
             "TEL;VALUE=uri;PREF=2;TYPE=\"voice,home\":tel:+1-555-555-5555;ext=5555",
             "TEL;VALUE=uri;PREF=1;TYPE=\"voice,home\":tel:+1-555-555-4444",
             "TEL;VALUE=uri;TYPE=work:tel:+1-555-555-3333",
             "EMAIL;TYPE=work;PREF=2:jqp@work.example",
             "EMAIL;PREF=1:jqp@home.example",
             "ADR;TYPE=work;LABEL=\"100 Waters Edge, Baytown: LA\":;;100 Waters Edge;Baytown;LA;30314;United "
             "States of America",
             "URL:https://example.com/jqp",
             "BDAY:19530415",
             "ANNIVERSARY:19960415",
             "END:VCARD",
         }),
         "C",
         {imported({{Field::LastName, "Public"},
                    {Field::FirstName, "John"},
                    {Field::Address1, "100 Waters Edge"},
                    {Field::City, "Baytown"},
                    {Field::State, "LA"},
                    {Field::Zip, "30314"},
                    {Field::Country, "United States of America"},
                    {Field::Phone1, "+1-555-555-4444"},
                    {Field::Phone2, "+1-555-555-3333"},
                    {Field::Email, "jqp@home.example"},
                    {Field::Comment, "Home phone: +1-555-555-5555 ext. 5555\r\nE-mail: jqp@work.example\r\n"
                                     "URL: https://example.com/jqp\r\nAnniversary: 1996-04-15"},
                    {Field::Birth, "15-04-53"}})}},

        {"desktop address book, vCard 4.0 with a 100 KB photo",
         crlf({"BEGIN:VCARD", "VERSION:4.0", "N:Okafor;Chidi;;;", "FN:Chidi Okafor"}) +
             foldedPhoto("PHOTO:data:image/png;base64,") +
             crlf({"TEL;TYPE=work:+234 1 234 5678", "EMAIL:chidi@example.ng", "END:VCARD"}),
         "C",
         {imported({{Field::LastName, "Okafor"},
                    {Field::FirstName, "Chidi"},
                    {Field::Phone2, "+234 1 234 5678"},
                    {Field::Email, "chidi@example.ng"}})}},

        {"cards without N",
         crlf({"BEGIN:VCARD",
               "VERSION:3.0",
               "FN:Cher",
               "TEL:+1 555 0100",
               "END:VCARD",
               "BEGIN:VCARD",
               "VERSION:3.0",
               "FN:Anne Marie Dupont",
               "END:VCARD",
               "BEGIN:VCARD",
               "VERSION:4.0",
               "KIND:org",
               "FN:Acme, Inc.",
               "ORG:Acme, Inc.",
               "TEL;TYPE=work:+1 555 0199",
               "END:VCARD",
               "BEGIN:VCARD",
               "VERSION:2.1",
               "ORG:Plumbing Services",
               "TEL;WORK:555 0123",
               "END:VCARD"}),
         "CCCC",
         {imported({{Field::LastName, "Cher"}, {Field::Phone1, "+1 555 0100"}}),
          imported({{Field::LastName, "Dupont"}, {Field::FirstName, "Anne Marie"}}),
          imported({{Field::LastName, "Acme, Inc."},
                    {Field::Organisation, "Acme, Inc."},
                    {Field::Phone2, "+1 555 0199"}}),
          imported({{Field::LastName, "Plumbing Services"},
                    {Field::Organisation, "Plumbing Services"},
                    {Field::Phone2, "555 0123"}})}},

        {"a card without its END between two good ones",
         crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Avant;Alice;;;", "END:VCARD", "BEGIN:VCARD", "VERSION:3.0",
               "N:Broken;Bob;;;", "NOTE:no end", "BEGIN:VCARD", "VERSION:3.0", "N:Apres;Carole;;;",
               "END:VCARD"}),
         "CSC",
         {imported({{Field::LastName, "Avant"}, {Field::FirstName, "Alice"}}),
          imported({{Field::LastName, "Apres"}, {Field::FirstName, "Carole"}})}},
    };
}

} // namespace

// Each case runs under SCOPED_TRACE, so a failure names its source. A BDAY such as 1961-06-24 or
// 19530415 becomes day-month-year in two digits each; with the omit-year parameter, the year is
// left blank, as in "15-03-  ". The first of CATEGORIES fills Filter. Properties with no place,
// such as PHOTO, LABEL, REV or the middle name, are dropped.
TEST(ImportTable, ExportsOfOtherAddressBooksGiveTheseContacts)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.source);
        const Imported result = importAll(c.vcf);
        // Steps show order as well as count: "CSC" is a good card, then the card cut short by the
        // next BEGIN, then the good card after it.
        EXPECT_EQ(result.steps, c.steps);
        // Records compare whole, every field included, and gtest prints any mismatch through the
        // fixtures' PrintTo.
        EXPECT_EQ(result.records, c.records);
    }
}

TEST(ImportTable, TheMalformedCardIsReportedByItsPosition)
{
    // The last table case is the one whose second card lacks its END.
    const Imported result = importAll(cases().back().vcf);
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0], (exchange::SkippedCard{SkipReason::MissingEnd, 2, 5, 9}));
}

TEST(ImportTable, DatesFollowTheUsersOrder)
{
    // The first case's BDAY:1961-06-24 gives 24-06-61 in the default DayMonth order and 06-24-61
    // with MonthDay.
    const Imported result = importAll(cases().front().vcf, exchange::DateOrder::MonthDay);
    ASSERT_EQ(result.records.size(), 1u);
    EXPECT_EQ(result.records[0][Field::Birth], "06-24-61");
}
